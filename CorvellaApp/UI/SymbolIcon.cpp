/*
 * Turns a symbol name into an icon that the current desktop can draw. symbolIcon finds the name in
 * a fixed table and returns a QIcon around an engine that holds just a pointer to the table entry.
 * The first call that needs the picture makes the engine resolve it, from the icon theme or else
 * from the widget style, and later calls forward to that stored icon. dimmedIcon is a separate
 * wrapper that forwards to any given icon but swaps the requested mode for the disabled one, and
 * it can wrap a symbol icon without resolving it.
 */
#include "CorvellaApp/UI/SymbolIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>

#include <optional>

namespace corvella {

namespace {

// One row of the table: the name callers use, the theme icon tried first, and the style's icon
// used when the theme has nothing to draw.
struct SymbolEntry {
    std::string_view symbol;
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

// The table lives as long as the program, which lets engines keep plain pointers to its entries.
// Several symbols may share a theme name, as "pin" and "pin.circle.fill" do, but a symbol should
// appear once, because the search stops at the first match.
constexpr SymbolEntry symbols[] = {
    {"dock.rectangle", "user-desktop", QStyle::SP_DesktopIcon},
    {"doc.on.clipboard", "edit-paste", QStyle::SP_FileDialogContentsView},
    {"wrench.and.screwdriver", "applications-utilities", QStyle::SP_FileDialogDetailedView},
    {"cpu", "computer", QStyle::SP_ComputerIcon},
    {"sparkles", "edit-clear-all", QStyle::SP_TrashIcon},
    {"gearshape", "preferences-system", QStyle::SP_FileDialogInfoView},
    {"pin", "view-pin-symbolic", QStyle::SP_TitleBarShadeButton},
    {"pin.slash", "window-unpin-symbolic", QStyle::SP_TitleBarUnshadeButton},
    {"pin.circle.fill", "view-pin-symbolic", QStyle::SP_TitleBarShadeButton},
    {"eyedropper", "color-select-symbolic", QStyle::SP_DialogApplyButton},
    {"cup.and.saucer", "preferences-desktop-screensaver-symbolic", QStyle::SP_ComputerIcon},
    {"thermometer.medium", "temperature-symbolic", QStyle::SP_ComputerIcon},
    {"memorychip", "media-flash-symbolic", QStyle::SP_DriveHDIcon},
    {"internaldrive", "drive-harddisk-symbolic", QStyle::SP_DriveHDIcon},
    {"externaldrive", "drive-removable-media-symbolic", QStyle::SP_DriveFDIcon},
    {"square.stack.3d.up", "video-display-symbolic", QStyle::SP_DesktopIcon},
    {"battery.100", "battery-full-symbolic", QStyle::SP_ComputerIcon},
    {"battery.100.bolt", "battery-full-charging-symbolic", QStyle::SP_ComputerIcon},
    {"clock", "preferences-system-time-symbolic", QStyle::SP_BrowserReload},
    {"wifi", "network-wireless-symbolic", QStyle::SP_DriveNetIcon},
    {"wifi.slash", "network-wireless-offline-symbolic", QStyle::SP_DriveNetIcon},
    {"network", "network-wired-symbolic", QStyle::SP_DriveNetIcon},
    {"chart.bar.fill", "utilities-system-monitor-symbolic", QStyle::SP_FileDialogListView},
    {"circle.dashed", "content-loading-symbolic", QStyle::SP_BrowserReload},
    {"arrow.down", "go-down-symbolic", QStyle::SP_ArrowDown},
    {"arrow.up", "go-up-symbolic", QStyle::SP_ArrowUp},
    {"chevron.down", "pan-down-symbolic", QStyle::SP_ArrowDown},
    {"chevron.up", "pan-up-symbolic", QStyle::SP_ArrowUp},
    {"tray.and.arrow.down", "document-save", QStyle::SP_ArrowDown},
    {"xmark.circle.fill", "window-close", QStyle::SP_DialogCloseButton},
    {"link", "insert-link", QStyle::SP_FileLinkIcon},
    {"text.alignleft", "format-justify-left", QStyle::SP_FileIcon},
    {"gauge.with.dots.needle.33percent", "power-profile-balanced-symbolic", QStyle::SP_FileDialogInfoView},
    {"exclamationmark.triangle.fill", "dialog-warning", QStyle::SP_MessageBoxWarning},
    {"exclamationmark.circle.fill", "dialog-warning", QStyle::SP_MessageBoxWarning},
    {"checkmark.circle.fill", "emblem-ok-symbolic", QStyle::SP_DialogApplyButton},
    {"checkmark.circle", "emblem-ok-symbolic", QStyle::SP_DialogApplyButton},
    {"doc.text.magnifyingglass", "edit-find-symbolic", QStyle::SP_FileDialogContentsView},
    {"folder.badge.questionmark", "folder-symbolic", QStyle::SP_DirClosedIcon},
    {"arrow.down.circle", "folder-download-symbolic", QStyle::SP_ArrowDown},
    {"dock.arrow.down.rectangle", "go-bottom", QStyle::SP_ArrowDown},
    {"rectangle.on.rectangle", "focus-windows-symbolic", QStyle::SP_TitleBarNormalButton},
    {"macwindow", "window-new", QStyle::SP_TitleBarMaxButton},
    {"arrow.triangle.2.circlepath", "view-refresh", QStyle::SP_BrowserReload},
    {"power", "system-shutdown", QStyle::SP_DialogCloseButton},
};

// Draws its source icon in the disabled mode whatever mode it is asked for.
class DimmedIconEngine final : public QIconEngine {
public:
    explicit DimmedIconEngine(QIcon source) : source_(std::move(source)) {}

    // The requested mode is left unnamed and dropped, while the on/off state is passed through, so
    // a source with different pictures for the two states keeps them.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State state) override {
        source_.paint(painter, rect, Qt::AlignCenter, QIcon::Disabled, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State state) override {
        // The ratio of 1.0 makes the source take `size` as it stands; the overload without a ratio
        // would scale it by the application's device pixel ratio.
        return source_.pixmap(size, 1.0, QIcon::Disabled, state);
    }

    // Sizes are asked for in the disabled mode too, so that what is measured is what paint draws.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State state) override {
        return source_.actualSize(size, QIcon::Disabled, state);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State state) override {
        return source_.availableSizes(QIcon::Disabled, state);
    }

    QIconEngine* clone() const override { return new DimmedIconEngine(source_); }

    // Null exactly when the source is. For a symbol icon this does not start its lookup, since
    // that engine answers from what it has already resolved.
    bool isNull() override { return source_.isNull(); }

private:
    QIcon source_;
};

// Finds the symbol's icon when it is first drawn or measured rather than when it is made: the
// theme lookup and the built-in icon both read image files, which a window being built need not
// wait for.
class SymbolIconEngine final : public QIconEngine {
public:
    // `entry` null: the built-in icon of a plain file.
    explicit SymbolIconEngine(const SymbolEntry* entry) : entry_(entry) {}

    // Like the measuring calls below, this goes through icon(), so whichever of them comes first
    // pays for the lookup.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }

    // Asking for the name resolves the icon as drawing does, because the name comes from the icon
    // found and not from the table.
    QString iconName() override { return icon().name(); }

    // QIcon clones its engine when a shared icon is about to be changed. Handing over resolved_
    // saves the copy a second lookup; a copy made before the first drawing does its own.
    QIconEngine* clone() const override {
        auto* copy = new SymbolIconEngine(entry_);
        copy->resolved_ = resolved_;
        return copy;
    }

    // A symbol has at least the style's built-in icon, so it counts as one until it is found to
    // have none; asking must not make a row's icon look itself up.
    bool isNull() override { return resolved_ && resolved_->isNull(); }

private:
    // Resolves once and keeps the result for the life of the engine. The returned reference points
    // into resolved_, so it is valid only as long as this engine is.
    const QIcon& icon() {
        if (!resolved_)
            resolved_ = resolve();
        return *resolved_;
    }

    // Needs a running QApplication, as it may ask for the style. That holds for drawing and
    // measuring, while making a symbol icon touches neither theme nor style.
    QIcon resolve() const {
        if (!entry_)
            return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        // The built-in icon is made only when the theme has none: making it costs a style lookup
        // for every icon shown.
        QIcon themed = QIcon::fromTheme(QString::fromLatin1(entry_->themeName));
        // A theme icon can be non-null and still offer no picture, so both are checked. For "wifi"
        // the theme is asked for "network-wireless-symbolic"; if that is null or has no sizes, the
        // style's SP_DriveNetIcon is used.
        if (themed.isNull() || themed.availableSizes().isEmpty())
            return QApplication::style()->standardIcon(entry_->fallback);
        return themed;
    }

    // Null for a symbol that is not in the table, else a pointer into `symbols`; not owned.
    const SymbolEntry* entry_;
    // Empty until the first use. An empty value means "not looked up yet", which differs from
    // holding a null icon.
    std::optional<QIcon> resolved_;
};

} // namespace

// A null icon comes back as a null icon, so callers can still test the result with isNull().
QIcon dimmedIcon(const QIcon& icon) {
    if (icon.isNull())
        return {};
    return QIcon(new DimmedIconEngine(icon));
}

// The match is exact and case-sensitive: "pin" does not find "pin.slash". An unknown name is no
// error; it gives an engine without an entry, which draws the style's plain file icon. The QIcon
// owns the engine it is given.
QIcon symbolIcon(std::string_view symbol) {
    for (const SymbolEntry& entry : symbols)
        if (entry.symbol == symbol)
            return QIcon(new SymbolIconEngine(&entry));
    return QIcon(new SymbolIconEngine(nullptr));
}

} // namespace corvella
