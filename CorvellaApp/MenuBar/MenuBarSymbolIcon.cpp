/*
 * Turns a symbol name into an icon: a small table is searched first, its entries resolved through
 * the desktop's icon theme, and a name it does not hold goes on to symbolIcon.
 */
#include "CorvellaApp/MenuBar/MenuBarSymbolIcon.h"

#include "CorvellaApp/UI/SymbolIcon.h"

#include <QApplication>
#include <QString>
#include <QStyle>

#include <array>

namespace corvella {

namespace {

struct PanelSymbol {
    std::string_view symbol;
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

// The count must follow the rows: a spare entry would have an empty name and a null themeName.
// Names have to match exactly, and the first match wins.
constexpr std::array<PanelSymbol, 8> panelSymbols = {{
    {"gauge.with.dots.needle.33percent", "power-profile-balanced-symbolic", QStyle::SP_FileDialogInfoView},
    {"exclamationmark.triangle.fill", "dialog-warning", QStyle::SP_MessageBoxWarning},
    {"dock.arrow.down.rectangle", "go-bottom", QStyle::SP_ArrowDown},
    {"rectangle.on.rectangle", "focus-windows-symbolic", QStyle::SP_TitleBarNormalButton},
    {"cup.and.saucer", "preferences-desktop-screensaver-symbolic", QStyle::SP_DesktopIcon},
    {"macwindow", "window-new", QStyle::SP_TitleBarMaxButton},
    {"arrow.triangle.2.circlepath", "view-refresh", QStyle::SP_BrowserReload},
    {"power", "system-shutdown", QStyle::SP_DialogCloseButton},
}};

} // namespace

// The fallback icon is built before the theme is asked, so a matching name needs the QApplication
// to exist either way.
QIcon menuBarSymbolIcon(std::string_view symbol) {
    for (const PanelSymbol& entry : panelSymbols)
        if (entry.symbol == symbol)
            return QIcon::fromTheme(QString::fromLatin1(entry.themeName),
                                    QApplication::style()->standardIcon(entry.fallback));
    return symbolIcon(symbol);
}

} // namespace corvella
