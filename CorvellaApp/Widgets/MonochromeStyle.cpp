/*
 * Wraps the application's style and changes two of its answers: the hint about icons in dialog
 * button boxes, and the standard icons of message boxes and dialog buttons. Other hints and icons
 * go to the base style through QProxyStyle. install() puts the wrapper in place.
 */
#include "CorvellaApp/Widgets/MonochromeStyle.h"

#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QApplication>
#include <QStyleFactory>

namespace corvella {

MonochromeStyle::MonochromeStyle(QStyle* base) : QProxyStyle(base) {}

int MonochromeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon MonochromeStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                    const QWidget* widget) const {
    switch (standardIcon) {
    case SP_MessageBoxInformation:
        return symbolIcon("info.circle");
    case SP_MessageBoxWarning:
        return symbolIcon("exclamationmark.triangle");
    case SP_MessageBoxCritical:
        return symbolIcon("xmark.octagon.fill");
    // From here on the icon is null, so code that asks for a button's picture without reading the
    // hint above gets none either.
    case SP_MessageBoxQuestion:
    case SP_DialogOkButton:
    case SP_DialogCancelButton:
    case SP_DialogHelpButton:
    case SP_DialogOpenButton:
    case SP_DialogSaveButton:
    case SP_DialogCloseButton:
    case SP_DialogApplyButton:
    case SP_DialogResetButton:
    case SP_DialogDiscardButton:
    case SP_DialogYesButton:
    case SP_DialogNoButton:
    case SP_DialogAbortButton:
    case SP_DialogRetryButton:
    case SP_DialogIgnoreButton:
    case SP_DialogYesToAllButton:
    case SP_DialogNoToAllButton:
    case SP_DialogSaveAllButton:
        return {};
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

void MonochromeStyle::install() {
    // A second call finds the wrapper in place and stops, so wrappers do not stack.
    if (qobject_cast<MonochromeStyle*>(QApplication::style()))
        return;
    // The base is a new style made from the current one's name: the proxy takes ownership of its
    // base, while the current object belongs to the application, which may delete it when the
    // style is replaced.
    QApplication::setStyle(new MonochromeStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace corvella
