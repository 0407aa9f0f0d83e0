#pragma once

#include <QProxyStyle>

namespace corvella {

// The application's style: the platform's own, except where it would draw the icon theme's
// full-colour pictures in dialogs. Message boxes show the symbols of the one monochrome set (see
// symbolIcon) in the palette's text colour, a question none, and dialog buttons (OK, Cancel, ...)
// carry no icon, as the pages' buttons do.
class MonochromeStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Over `base` (taken over), or over the platform's default style when null.
    explicit MonochromeStyle(QStyle* base = nullptr);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Makes the application's style of the moment the base of a MonochromeStyle and the
    // application's style. Main thread, once a QApplication exists.
    static void install();
};

} // namespace corvella
