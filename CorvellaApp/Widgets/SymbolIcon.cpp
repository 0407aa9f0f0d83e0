#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace corvella {

namespace {

struct SymbolEntry {
    std::string_view symbol;
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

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

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State state) override {
        source_.paint(painter, rect, Qt::AlignCenter, QIcon::Disabled, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State state) override {
        return source_.pixmap(size, 1.0, QIcon::Disabled, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State state) override {
        return source_.actualSize(size, QIcon::Disabled, state);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State state) override {
        return source_.availableSizes(QIcon::Disabled, state);
    }

    QIconEngine* clone() const override { return new DimmedIconEngine(source_); }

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

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        icon(rect.size() * scale).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon(size).pixmap(size, 1.0, mode, state);
    }

    // `size` is already in device pixels: the icon's picture of that many pixels, which the caller
    // marks with the scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return icon(size).pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon(size).actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon(largest).availableSizes(mode, state);
    }

    QString iconName() override { return icon({}).name(); }

    QIconEngine* clone() const override {
        auto* copy = new SymbolIconEngine(entry_);
        copy->resolved_ = resolved_;
        copy->smallUpTo_ = smallUpTo_;
        copy->large_ = large_;
        return copy;
    }

    // A symbol has at least the style's built-in icon, so it counts as one until it is found to
    // have none; asking must not make a row's icon look itself up.
    bool isNull() override { return resolved_ && resolved_->isNull(); }

private:
    static constexpr QSize largest{1 << 16, 1 << 16};
    static constexpr int smallSide = 32;

    // The icon that draws `size` (in device pixels) as the whole icon would.
    const QIcon& icon(const QSize& size) {
        if (!resolved_)
            resolved_ = resolve();
        if (smallUpTo_ == 0 || (size.width() <= smallUpTo_ && size.height() <= smallUpTo_))
            return *resolved_;
        if (!large_)
            large_ = QApplication::style()->standardIcon(fallback());
        return *large_;
    }

    QStyle::StandardPixmap fallback() const { return entry_ ? entry_->fallback : QStyle::SP_FileIcon; }

    QIcon resolve() {
        if (entry_) {
            // The built-in icon is made only when the theme has none: making it costs a style
            // lookup for every icon shown.
            QIcon themed = QIcon::fromTheme(QString::fromLatin1(entry_->themeName));
            if (!themed.isNull() && !themed.availableSizes().isEmpty())
                return themed;
        }
        return smallBuiltIn(QApplication::style()->standardIcon(fallback()));
    }

    // The style reads every picture of its built-in icon when the icon is made, a 128-pixel one
    // among them, and keeps them all; symbols are mostly shown at 16 to 32 pixels. Only the small
    // pictures are kept: a larger size asks the style for the whole icon again.
    QIcon smallBuiltIn(const QIcon& builtIn) {
        QIcon small;
        int upTo = 0;
        for (const QIcon::State state : {QIcon::Off, QIcon::On})
            for (const QSize& size : builtIn.availableSizes(QIcon::Normal, state))
                if (size.width() <= smallSide && size.height() <= smallSide) {
                    small.addPixmap(builtIn.pixmap(size, QIcon::Normal, state), QIcon::Normal, state);
                    upTo = std::max(upTo, std::min(size.width(), size.height()));
                }
        // Kept whole when it has no small picture, or nothing larger than its small ones.
        bool hasLarger = false;
        for (const QIcon::State state : {QIcon::Off, QIcon::On})
            for (const QSize& size : builtIn.availableSizes(QIcon::Normal, state))
                hasLarger = hasLarger || size.width() > smallSide || size.height() > smallSide;
        if (upTo == 0 || !hasLarger)
            return builtIn;
        smallUpTo_ = upTo;
        return small;
    }

    const SymbolEntry* entry_;
    std::optional<QIcon> resolved_;
    // Sizes up to this many pixels come from resolved_; larger ones from large_. 0: all from resolved_.
    int smallUpTo_ = 0;
    std::optional<QIcon> large_;
};

} // namespace

QIcon dimmedIcon(const QIcon& icon) {
    if (icon.isNull())
        return {};
    return QIcon(new DimmedIconEngine(icon));
}

QIcon symbolIcon(std::string_view symbol) {
    for (const SymbolEntry& entry : symbols)
        if (entry.symbol == symbol)
            return QIcon(new SymbolIconEngine(&entry));
    return QIcon(new SymbolIconEngine(nullptr));
}

} // namespace corvella
