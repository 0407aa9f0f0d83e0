#include "CorvellaApp/UI/SymbolIcon.h"

#include <QApplication>
#include <QStyle>

#include <array>

namespace corvella {

namespace {

struct SymbolEntry {
    std::string_view symbol;
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

constexpr std::array<SymbolEntry, 13> symbols = {{
    {"dock.rectangle", "user-desktop", QStyle::SP_DesktopIcon},
    {"doc.on.clipboard", "edit-paste", QStyle::SP_FileDialogContentsView},
    {"wrench.and.screwdriver", "applications-utilities", QStyle::SP_FileDialogDetailedView},
    {"cpu", "computer", QStyle::SP_ComputerIcon},
    {"sparkles", "edit-clear-all", QStyle::SP_TrashIcon},
    {"gearshape", "preferences-system", QStyle::SP_FileDialogInfoView},
    {"eyedropper", "color-select-symbolic", QStyle::SP_DialogApplyButton},
    {"cup.and.saucer", "preferences-desktop-screensaver-symbolic", QStyle::SP_ComputerIcon},
    {"tray.and.arrow.down", "document-save", QStyle::SP_ArrowDown},
    {"square.stack.3d.up", "edit-copy", QStyle::SP_FileDialogListView},
    {"xmark.circle.fill", "window-close", QStyle::SP_DialogCloseButton},
    {"link", "insert-link", QStyle::SP_FileLinkIcon},
    {"text.alignleft", "format-justify-left", QStyle::SP_FileIcon},
}};

} // namespace

QIcon symbolIcon(std::string_view symbol) {
    for (const SymbolEntry& entry : symbols) {
        if (entry.symbol != symbol)
            continue;
        const QIcon fallback = QApplication::style()->standardIcon(entry.fallback);
        return QIcon::fromTheme(QString::fromLatin1(entry.themeName), fallback);
    }
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

} // namespace corvella
