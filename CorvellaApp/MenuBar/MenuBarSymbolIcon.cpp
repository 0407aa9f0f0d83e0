#include "CorvellaApp/MenuBar/MenuBarSymbolIcon.h"

#include "CorvellaApp/UI/SymbolIcon.h"

#include <QString>

#include <array>

namespace corvella {

namespace {

struct PanelSymbol {
    std::string_view symbol;
    const char* themeName;
};

constexpr std::array<PanelSymbol, 11> panelSymbols = {{
    {"gauge.with.dots.needle.33percent", "power-profile-balanced-symbolic"},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    {"dock.arrow.down.rectangle", "go-bottom-symbolic"},
    {"rectangle.on.rectangle", "focus-windows-symbolic"},
    {"doc.on.clipboard", "edit-paste-symbolic"},
    {"cup.and.saucer", "preferences-desktop-screensaver-symbolic"},
    {"macwindow", "window-new-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"arrow.triangle.2.circlepath", "view-refresh-symbolic"},
    {"power", "system-shutdown-symbolic"},
    {"sparkles", "edit-clear-all-symbolic"},
}};

} // namespace

QIcon menuBarSymbolIcon(std::string_view symbol) {
    for (const PanelSymbol& entry : panelSymbols)
        if (entry.symbol == symbol) {
            const QIcon themed = QIcon::fromTheme(QString::fromLatin1(entry.themeName));
            if (!themed.isNull())
                return themed;
            break;
        }
    return symbolIcon(symbol);
}

} // namespace corvella
