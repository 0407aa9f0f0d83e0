#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace corvella {

namespace {

struct SymbolEntry {
    std::string_view symbol;
    // The shape: a "-symbolic" icon of the desktop's theme by this name, with a copy of the same
    // name built in; shapes of our own ("corvella-…") are built in only.
    const char* shape;
    // Drawn struck through (a pin that is taken off).
    bool struck = false;
};

constexpr std::string_view ownShapePrefix = "corvella-";

// One monochrome set, the shapes of the Adwaita theme's symbolic icons beside a few of our own.
constexpr SymbolEntry symbols[] = {
    // Pages and tabs.
    {"dock.rectangle", "corvella-dock"},
    {"doc.on.clipboard", "edit-paste"},
    {"wrench.and.screwdriver", "preferences-system"},
    {"cpu", "corvella-cpu"},
    {"sparkles", "corvella-sparkles"},
    {"gearshape", "emblem-system"},
    {"gauge.with.dots.needle.33percent", "power-profile-balanced"},
    // Features and readings.
    {"pin", "view-pin"},
    {"pin.slash", "view-pin", true},
    {"pin.circle.fill", "view-pin"},
    {"eyedropper", "color-select"},
    {"cup.and.saucer", "corvella-cup"},
    {"cup.and.saucer.fill", "corvella-cup"},
    {"thermometer.medium", "corvella-thermometer"},
    {"memorychip", "corvella-memory"},
    {"internaldrive", "drive-harddisk"},
    {"externaldrive", "drive-removable-media"},
    {"square.stack.3d.up", "view-paged"},
    {"battery.100", "battery-level-100"},
    {"battery.100.bolt", "battery-level-100-charged"},
    {"clock", "preferences-system-time"},
    {"wifi", "network-wireless"},
    {"wifi.slash", "network-wireless-offline"},
    {"network", "network-wired"},
    {"chart.bar.fill", "corvella-chart-bar"},
    {"chart.xyaxis.line", "corvella-chart-line"},
    {"circle.dashed", "content-loading"},
    {"tray.and.arrow.down", "document-save"},
    {"link", "insert-link"},
    {"text.alignleft", "format-justify-left"},
    {"doc.text.magnifyingglass", "edit-find"},
    {"folder.badge.questionmark", "folder"},
    {"arrow.down.circle", "folder-download"},
    {"dock.arrow.down.rectangle", "go-bottom"},
    {"rectangle.on.rectangle", "focus-windows"},
    {"macwindow", "corvella-window"},
    // Actions and marks.
    {"arrow.down", "corvella-arrow-down"},
    {"arrow.up", "corvella-arrow-up"},
    {"arrow.up.arrow.down", "object-flip-vertical"},
    {"chevron.down", "go-down"},
    {"chevron.up", "go-up"},
    {"arrowtriangle.down.fill", "pan-down"},
    {"arrowtriangle.up.fill", "pan-up"},
    {"xmark", "window-close"},
    {"xmark.circle.fill", "window-close"},
    {"xmark.octagon.fill", "dialog-error"},
    {"minus.circle", "list-remove"},
    {"trash", "user-trash"},
    {"info.circle", "dialog-information"},
    {"arrow.clockwise", "view-refresh"},
    {"arrow.triangle.2.circlepath", "view-refresh"},
    {"power", "system-shutdown"},
    {"exclamationmark.triangle", "dialog-warning"},
    {"exclamationmark.triangle.fill", "dialog-warning"},
    {"exclamationmark.circle.fill", "emblem-important"},
    {"checkmark.circle", "emblem-default"},
    {"checkmark.circle.fill", "emblem-default"},
};

const SymbolEntry* find(std::string_view symbol) {
    for (const SymbolEntry& entry : symbols)
        if (entry.symbol == symbol)
            return &entry;
    return nullptr;
}

// The colour a symbol is drawn in: a role of the application's palette, read when it is drawn,
// or a colour of its own.
struct Ink {
    QPalette::ColorRole role = QPalette::WindowText;
    QPalette::ColorRole checkedRole = QPalette::WindowText;
    std::optional<QColor> own;

    QColor in(QIcon::Mode mode, QIcon::State state) const {
        if (own) {
            if (mode != QIcon::Disabled)
                return *own;
            QColor faded = *own;
            faded.setAlphaF(faded.alphaF() * 0.45f);
            return faded;
        }
        const QPalette palette = QGuiApplication::palette();
        const QPalette::ColorRole drawn = state == QIcon::On ? checkedRole : role;
        switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, drawn);
        case QIcon::Selected:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case QIcon::Normal:
        case QIcon::Active:
            break;
        }
        return palette.color(QPalette::Active, drawn);
    }
};

// Draws its symbol's shape filled with the ink of the mode it is asked for. The shape is found
// when the icon is first drawn rather than when it is made: a window being built need not wait
// for the theme to be searched. Pictures are kept in the pixmap cache by shape, size and colour.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(const SymbolEntry& entry, Ink ink) : entry_(entry), ink_(std::move(ink)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        QPixmap picture = scaledPixmap(QSize(side, side) * scale, mode, state, scale);
        picture.setDevicePixelRatio(scale);
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side,
                           side);
        painter->drawPixmap(square, picture);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is already in device pixels: the picture of that many pixels, which the caller marks
    // with the scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        const QSize square = actualSize(size, mode, state);
        if (square.isEmpty())
            return {};
        const QColor ink = ink_.in(mode, state);
        const QString key = QStringLiteral("corvella-symbol/%1/%2/%3/%4")
                                .arg(QLatin1String(entry_.shape))
                                .arg(entry_.struck ? 1 : 0)
                                .arg(square.width())
                                .arg(ink.rgba(), 8, 16);
        QPixmap cached;
        if (QPixmapCache::find(key, &cached))
            return cached;
        const QPixmap drawn = QPixmap::fromImage(draw(square, ink));
        QPixmapCache::insert(key, drawn);
        return drawn;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return side > 0 ? QSize(side, side) : QSize();
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }

    QString iconName() override { return QString::fromLatin1(entry_.shape) + QStringLiteral("-symbolic"); }

    QString key() const override { return QStringLiteral("corvella-symbol"); }

    QIconEngine* clone() const override {
        auto* copy = new SymbolIconEngine(entry_, ink_);
        copy->themed_ = themed_;
        return copy;
    }

    bool isNull() override { return false; }

private:
    QImage draw(const QSize& size, const QColor& ink) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect area(QPoint(0, 0), size);
        if (const QIcon& fromTheme = themed(); !fromTheme.isNull())
            fromTheme.paint(&painter, area);
        else
            QSvgRenderer(builtInPath()).render(&painter, QRectF(area));
        if (entry_.struck)
            strike(painter, size.width());
        // Whatever colours the shape came in, only its coverage counts: the ink fills it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(area, ink);
        painter.end();
        return image;
    }

    // A stroke from the top left to the bottom right corner, with a gap cut on either side of it.
    static void strike(QPainter& painter, int side) {
        const qreal unit = side / 16.0;
        const QLineF line(unit * 1.5, unit * 1.5, side - unit * 1.5, side - unit * 1.5);
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(QPen(Qt::black, unit * 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(line);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(Qt::black, unit * 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(line);
        painter.restore();
    }

    QString builtInPath() const {
        return QStringLiteral(":/symbols/%1-symbolic.svg").arg(QLatin1String(entry_.shape));
    }

    // The theme's own drawing of the shape, when the desktop's theme has one.
    const QIcon& themed() {
        if (!themed_) {
            themed_ = QIcon();
            if (!std::string_view(entry_.shape).starts_with(ownShapePrefix)) {
                const QString name = QString::fromLatin1(entry_.shape) + QStringLiteral("-symbolic");
                if (QIcon::hasThemeIcon(name))
                    themed_ = QIcon::fromTheme(name);
            }
        }
        return *themed_;
    }

    const SymbolEntry& entry_;
    Ink ink_;
    std::optional<QIcon> themed_;
};

QIcon makeSymbolIcon(std::string_view symbol, Ink ink) {
    const SymbolEntry* entry = find(symbol);
    if (!entry)
        return {};
    return QIcon(new SymbolIconEngine(*entry, std::move(ink)));
}

// Keeps a label's symbol in the colours of the palette of the moment.
class SymbolLabelPainter final : public QObject {
public:
    static constexpr const char* name = "corvellaSymbolLabelPainter";

    explicit SymbolLabelPainter(QLabel* label) : QObject(label), label_(label) {
        setObjectName(QLatin1String(name));
        label->installEventFilter(this);
    }

    void show(QIcon icon, int size) {
        icon_ = std::move(icon);
        size_ = size;
        render();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ &&
            (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange ||
             event->type() == QEvent::ScreenChangeInternal))
            render();
        return false;
    }

private:
    void render() {
        label_->setPixmap(icon_.isNull() ? QPixmap()
                                         : icon_.pixmap(QSize(size_, size_), label_->devicePixelRatioF()));
    }

    QLabel* label_;
    QIcon icon_;
    int size_ = 0;
};

void showSymbolIcon(QLabel* label, QIcon icon, int size) {
    if (!label)
        return;
    auto* painter =
        label->findChild<QObject*>(QLatin1String(SymbolLabelPainter::name), Qt::FindDirectChildrenOnly);
    auto* symbolPainter = painter ? static_cast<SymbolLabelPainter*>(painter) : new SymbolLabelPainter(label);
    symbolPainter->show(std::move(icon), size);
}

} // namespace

QIcon symbolIcon(std::string_view symbol, QPalette::ColorRole role) {
    return makeSymbolIcon(symbol, Ink{role, role, std::nullopt});
}

QIcon symbolIcon(std::string_view symbol, QPalette::ColorRole role, QPalette::ColorRole checkedRole) {
    return makeSymbolIcon(symbol, Ink{role, checkedRole, std::nullopt});
}

QIcon symbolIcon(std::string_view symbol, const QColor& ink) {
    return makeSymbolIcon(symbol, Ink{QPalette::WindowText, QPalette::WindowText, ink});
}

std::vector<std::string_view> knownSymbols() {
    std::vector<std::string_view> names;
    for (const SymbolEntry& entry : symbols)
        names.push_back(entry.symbol);
    return names;
}

bool isKnownSymbol(std::string_view symbol) {
    return find(symbol) != nullptr;
}

void showSymbol(QLabel* label, std::string_view symbol, int size, QPalette::ColorRole role) {
    showSymbolIcon(label, symbolIcon(symbol, role), size);
}

void showSymbol(QLabel* label, std::string_view symbol, int size, const QColor& ink) {
    showSymbolIcon(label, symbolIcon(symbol, ink), size);
}

} // namespace corvella
