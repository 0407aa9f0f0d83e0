/*
 * Builds the cards of the system page, which show a reading as a title, a trailing figure, bars
 * and captions. A card's constructor makes the fixed widgets; showReading() then writes the texts,
 * figures and colours from the view model, and hides the parts the reading has no value for. It
 * can run again on the same card with a newer reading, so it has to undo whatever an earlier
 * reading left visible. make() runs it once before handing a card out. Qt's parent widgets own the
 * widgets, and the pointers kept in the cards only refer to them.
 */
#include "CorvellaApp/System/SystemStatCards.h"

#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Widgets/Sparkline.h"
#include "CorvellaApp/Widgets/StatBar.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/System/SystemCardText.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <memory>

namespace corvella {

namespace {

using SystemCardRules::StatColor;

// The cards' texts, in the cards' one catalogue context.
QString cardText(const char* source, int count = -1) {
    // A count of -1 is what tr() takes as "no number". With 0 or more, Qt puts the count in place
    // of %n and picks the plural form of the loaded translation; without a translation, "%n cores"
    // with 8 gives "8 cores".
    return SystemStatCards::tr(source, nullptr, count);
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Small, subdued text, used for nearly every secondary label here. The name is optional and
// becomes the object name, by which the label can be found from outside the card.
QLabel* caption(QWidget* parent, const char* name = nullptr) {
    auto* label = new QLabel(parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    // pointSizeF() is -1 for a font whose size was given in pixels, and a negative size must not
    // be set, so such a font keeps its size. A 10 point font becomes 8.5 points.
    QFont font = label->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    // Choosing a palette role instead of a fixed colour lets the text follow the palette;
    // setColor() later switches the role when a label needs a colour of its own.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Gives a label one of the cards' colours. The colour is worked out from the parent's palette,
// because the label's own palette may already hold the colour of an earlier call.
void setColor(QLabel* label, StatColor color) {
    const QColor ink =
        statColor(color, label->parentWidget() ? label->parentWidget()->palette() : label->palette());
    // Both tests are needed: a label can carry the right colour in its palette while it still
    // draws with the placeholder role. When both already match, the return avoids a palette
    // change, and the repaint it causes, at every reading.
    if (label->foregroundRole() == QPalette::WindowText &&
        label->palette().color(QPalette::WindowText) == ink)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
    label->setForegroundRole(QPalette::WindowText);
}

// The layout is made without a parent, so the caller must install it on a widget or add it to
// another layout, which then owns it.
QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Passing the holder to the constructor installs the layout at once, so the holder must not have a
// layout yet. Unlike the result of row(), this one needs no further setLayout() or addLayout().
QVBoxLayout* column(QWidget* holder, int spacing) {
    auto* layout = new QVBoxLayout(holder);
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// A caption with a small symbol before it.
class SymbolCaption : public QWidget {
public:
    explicit SymbolCaption(QWidget* parent) : QWidget(parent) {
        auto* layout = row(3);
        setLayout(layout);
        icon_ = new QLabel(this);
        layout->addWidget(icon_);
        label_ = caption(this);
        layout->addWidget(label_);
    }

    // The symbol is drawn again only when its name differs from the last one, while the text is
    // set each time. The name is kept as a string of its own, because a string_view may point to
    // characters that do not outlive the call.
    void set(std::string_view symbol, const QString& value) {
        if (symbol != symbol_) {
            symbol_ = std::string(symbol);
            showSymbol(icon_, symbol, 11);
        }
        label_->setText(value);
    }

private:
    std::string symbol_;
    QLabel* icon_;
    QLabel* label_;
};

class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) { setFixedSize(7, 7); }

    void setColor(QColor color) {
        // update() only schedules a repaint, so an unchanged colour costs nothing and several
        // changes before the next paint lead to one drawing.
        if (color != color_) {
            color_ = color;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(rect());
    }

private:
    QColor color_;
};

// Widgets of one kind, one per entry of a list that can grow and shrink between readings: entries
// that stay keep their widgets, new ones are made at the end, the rest are deleted.
template <class Item>
void fitCount(std::vector<Item*>& items, std::size_t count, const std::function<Item*()>& make) {
    // Deleting a widget also takes it out of its parent and its layout, so only the pointer is
    // left to remove. Going from 5 items to 3 deletes the last two; going from 3 to 5 calls make
    // twice. make must also add the new widget to its layout. When the count is 0 it is never
    // called and may be null.
    while (items.size() > count) {
        delete items.back();
        items.pop_back();
    }
    while (items.size() < count)
        items.push_back(make());
}

// A chart of recent values at the bottom of a card, shown from two values on.
Sparkline* sparkline(StatCard* card) {
    // The chart starts without a usable colour; showHistory() sets one together with the values,
    // since the temperature chart's colour depends on the reading.
    auto* chart = new Sparkline(Sparkline::Look::line, 32, QColor(), card);
    card->content()->addWidget(chart);
    return chart;
}

// Hides the chart, or gives it its colour and values. When hiding, the values and the colour are
// not looked at, so a caller without a reading may pass an empty QColor. The chart keeps its
// earlier values until the next shown reading replaces them.
void showHistory(Sparkline* chart, const std::vector<double>& values, bool shown, QColor color) {
    if (!shown) {
        chart->setVisible(false);
        return;
    }
    chart->setColor(color);
    chart->setValues(values);
}

class CpuCard final : public SystemStatCard {
public:
    explicit CpuCard(QWidget* parent) : SystemStatCard("cpu", QString(), parent) {
        setObjectName(QStringLiteral("cpuCard"));
        bar_ = new StatBar(0, StatColor::blue, 6, this);
        content()->addWidget(bar_);

        // The heading and the grid share one holder widget, so a single setVisible() on it shows
        // or hides the whole per-core part.
        cores_ = new QWidget(this);
        auto* coresLayout = column(cores_, 8);
        auto* heading = row(6);
        perCore_ = caption(cores_);
        heading->addWidget(perCore_);
        heading->addStretch(1);
        summary_ = caption(cores_, "coreSummary");
        heading->addWidget(summary_);
        coresLayout->addLayout(heading);
        grid_ = new QGridLayout;
        grid_->setHorizontalSpacing(8);
        grid_->setVerticalSpacing(6);
        // Equal stretch gives the four columns the same width, whatever the length of the labels
        // in them.
        for (int column = 0; column < 4; ++column)
            grid_->setColumnStretch(column, 1);
        coresLayout->addLayout(grid_);
        content()->addWidget(cores_);
        chart_ = sparkline(this);
    }

    void showReading(const SystemViewModel& model, Date) override {
        const SystemStats& stats = model.current();
        setTitle(cardText("CPU"));
        setTrailing(text(SystemCardText::percentText(stats.cpuPercent)));
        bar_->set(stats.cpuPercent, SystemCardRules::loadColor(stats.cpuPercent));

        // The per-core part needs at least two cores; with one, its single bar would only repeat
        // the bar for the whole processor.
        const bool perCore = stats.cpuCores.size() >= 2;
        cores_->setVisible(perCore);
        if (perCore) {
            perCore_->setText(cardText("Per-core usage"));
            // One kind of core is counted in the reader's language; the kinds of a mixed
            // processor keep the names the system gives them.
            const CPUTopology& topology = stats.cpuTopology;
            // front() on an empty vector is undefined, so a topology without levels counts as 0
            // cores. With one level of 8 cores the count is 8.
            const int coreCount = topology.levels.empty() ? 0 : topology.levels.front().coreCount;
            summary_->setText(topology.hasClusters() ? text(topology.summary())
                                                     : cardText("%n cores", coreCount));
            updateCores(SystemCardRules::coreSamples(stats));
        }
        showHistory(chart_, model.cpuHistory(), true, statColor(StatColor::blue, palette()));
    }

private:
    struct Core {
        QWidget* cell;
        QLabel* label;
        StatBar* bar;
    };

    // Cells are rebuilt only when the number of cores changes, so in the usual case a reading just
    // updates labels and bars. fitCount() does not suit here because a cell's place comes from its
    // sample's index and not from its position in the list.
    void updateCores(const std::vector<SystemCardRules::CoreSample>& samples) {
        if (samples.size() != coreCells_.size()) {
            // Deleting the cell also deletes its label and bar, which are its children. The list
            // must be cleared right after, before anything uses those pointers again.
            for (const Core& core : coreCells_)
                delete core.cell;
            coreCells_.clear();
            for (const SystemCardRules::CoreSample& sample : samples) {
                auto* cell = new QWidget(cores_);
                auto* layout = column(cell, 2);
                auto* label = new QLabel(cell);
                QFont font = label->font();
                font.setPointSize(9);
                label->setFont(font);
                label->setForegroundRole(QPalette::PlaceholderText);
                layout->addWidget(label);
                auto* bar = new StatBar(0, StatColor::blue, 5, cell);
                layout->addWidget(bar);
                // Four cells to a row: index 5 lands in row 1, column 1. The place is read only
                // while building, so later lists of the same length must bring the cores in the
                // same order.
                grid_->addWidget(cell, sample.index / 4, sample.index % 4);
                coreCells_.push_back({cell, label, bar});
            }
        }
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const SystemCardRules::CoreSample& sample = samples[i];
            const Core& core = coreCells_[i];
            core.label->setText(text(sample.label));
            // Starting from the cell's palette, which is never dimmed, lets a label go back to the
            // full colour when its place in the list is no longer an efficiency core.
            QPalette palette = core.cell->palette();
            if (sample.isEfficiency) {
                QColor dim = palette.color(QPalette::PlaceholderText);
                dim.setAlphaF(0.6);
                palette.setColor(QPalette::PlaceholderText, dim);
            }
            // Setting a palette makes the label repaint, so it is left alone while the colour is
            // already right.
            if (palette.color(QPalette::PlaceholderText) !=
                core.label->palette().color(QPalette::PlaceholderText))
                core.label->setPalette(palette);
            core.bar->set(sample.percent, SystemCardRules::loadColor(sample.percent));
        }
    }

    StatBar* bar_;
    QWidget* cores_;
    QLabel* perCore_;
    QLabel* summary_;
    QGridLayout* grid_;
    std::vector<Core> coreCells_;
    Sparkline* chart_;
};

class TemperatureCard final : public SystemStatCard {
public:
    explicit TemperatureCard(QWidget* parent) : SystemStatCard("thermometer.medium", QString(), parent) {
        setObjectName(QStringLiteral("temperatureCard"));
        bar_ = new StatBar(0, StatColor::blue, 6, this);
        content()->addWidget(bar_);
        unavailable_ = caption(this, "temperatureUnavailable");
        content()->addWidget(unavailable_);

        tiles_ = new QWidget(this);
        auto* tilesLayout = row(16);
        tiles_->setLayout(tilesLayout);
        // One tile per sensor category is made up front and later only shown or hidden, so the
        // tiles keep their order. The place in the array is the category's enum value, which
        // showReading() uses as the index.
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            auto* tile = new QWidget(tiles_);
            auto* layout = column(tile, 1);
            auto* name = caption(tile);
            layout->addWidget(name);
            auto* figure = new QLabel(tile);
            layout->addWidget(figure);
            tilesLayout->addWidget(tile);
            tiles[i] = {tile, name, figure};
        }
        tilesLayout->addStretch(1);
        content()->addWidget(tiles_);

        auto* captions = row(12);
        thermalState_ = caption(this, "thermalState");
        captions->addWidget(thermalState_);
        // The fans get a row of their own inside the caption row. Labels added later therefore
        // stay beside the thermal state; added to the outer row, they would land behind its
        // stretch, at the right edge.
        fansLayout_ = row(12);
        captions->addLayout(fansLayout_);
        captions->addStretch(1);
        content()->addLayout(captions);

        warning_ = new QLabel(this);
        warning_->setObjectName(QStringLiteral("thermalWarning"));
        warning_->setWordWrap(true);
        setColor(warning_, StatColor::orange);
        content()->addWidget(warning_);

        // The sensor list folds out under its label, closed at first; it stays as the user left it.
        sensors_ = new QWidget(this);
        auto* sensorsLayout = column(sensors_, 4);
        sensorToggle_ = new QToolButton(sensors_);
        sensorToggle_->setObjectName(QStringLiteral("sensorCount"));
        sensorToggle_->setCheckable(true);
        sensorToggle_->setAutoRaise(true);
        sensorToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        sensorToggle_->setArrowType(Qt::RightArrow);
        // Borrowed from a caption so that the button's text has the same small size as the labels
        // around it.
        sensorToggle_->setFont(unavailable_->font());
        sensorToggle_->setForegroundRole(QPalette::PlaceholderText);
        sensorsLayout->addWidget(sensorToggle_, 0, Qt::AlignLeft);
        sensorList_ = new QWidget(sensors_);
        sensorList_->setObjectName(QStringLiteral("sensorList"));
        sensorRows_ = column(sensorList_, 3);
        // Matches the unchecked button and its right-pointing arrow. The toggled signal is sent
        // only on a change, so the starting state has to be set by hand.
        sensorList_->setVisible(false);
        sensorsLayout->addWidget(sensorList_);
        content()->addWidget(sensors_);
        // The list is the connection's context object, so the connection ends when the list is
        // deleted. No reading touches the button's checked state, which is why new readings leave
        // the list open or closed as it was.
        QObject::connect(sensorToggle_, &QToolButton::toggled, sensorList_, [this](bool open) {
            sensorToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            sensorList_->setVisible(open);
        });

        chart_ = sparkline(this);
    }

    void showReading(const SystemViewModel& model, Date) override {
        const SystemStats& stats = model.current();
        setTitle(cardText("Temperature"));
        if (stats.cpuTempCelsius) {
            const double celsius = *stats.cpuTempCelsius;
            setTrailing(text(SystemCardText::degreesText(celsius)),
                        SystemCardRules::temperatureColor(celsius));
            // The degrees go in where the other cards pass a percentage, so 65 °C is drawn like a
            // load of 65 percent.
            bar_->set(celsius, SystemCardRules::loadColor(celsius));
        } else {
            // The card is reused, so the last figure has to be cleared when the sensor stops
            // reporting; otherwise an old temperature would stay in the heading.
            setTrailing(QString());
            unavailable_->setText(cardText("Not available"));
        }
        bar_->setVisible(stats.cpuTempCelsius.has_value());
        unavailable_->setVisible(!stats.cpuTempCelsius);

        // Indexed by the category's enum value, so the order must be that of the enum. QT_TR_NOOP
        // only marks the texts for translation; cardText() translates them at each reading, in the
        // language then loaded.
        static const char* const names[] = {QT_TR_NOOP("CPU"), QT_TR_NOOP("GPU"), QT_TR_NOOP("Battery"),
                                            QT_TR_NOOP("System")};
        bool anyTile = false;
        for (TemperatureReading::Category category : TemperatureReading::allCategories) {
            const Tile& tile = tiles[static_cast<std::size_t>(category)];
            // The namespace is needed: the variable being declared has the same name as the
            // function and already hides it in its own initializer.
            const std::optional<double> hottest = corvella::hottest(stats.temperatures, category);
            tile.tile->setVisible(hottest.has_value());
            if (!hottest)
                continue;
            anyTile = true;
            tile.name->setText(cardText(names[static_cast<int>(category)]));
            tile.figure->setText(text(SystemCardText::degreesText(*hottest)));
            setColor(tile.figure, SystemCardRules::temperatureColor(*hottest));
        }
        // With no tile visible the holder is hidden too, so that it leaves no empty row between
        // the card's other parts.
        tiles_->setVisible(anyTile);

        static const char* const states[] = {QT_TR_NOOP("Normal"), QT_TR_NOOP("Fair"), QT_TR_NOOP("Serious"),
                                             QT_TR_NOOP("Critical"), QT_TR_NOOP("Unknown")};
        // Values from 0 to 3 pick their own text, and anything else falls to the last entry: 2
        // gives "Serious", while -1 and 7 both give "Unknown". The range test also keeps the index
        // inside the array.
        const int raw = stats.thermalStateRawValue;
        thermalState_->setText(
            cardText("Thermal state: %1").arg(cardText(states[raw >= 0 && raw <= 3 ? raw : 4])));
        const std::vector<SystemCardText::FanFigure> fanFigures = SystemCardText::fanFigures(stats.fanRPMs);
        // The label's parent is the card, while its place comes from the fan row. After this call
        // there is one label per figure, which the loop below relies on for its index.
        fitCount<QLabel>(fans_, fanFigures.size(), [this] {
            QLabel* label = caption(this);
            fansLayout_->addWidget(label);
            return label;
        });
        for (std::size_t i = 0; i < fanFigures.size(); ++i) {
            const SystemCardText::FanFigure& fan = fanFigures[i];
            // A figure without a number uses the shorter text. Each arg() fills the lowest marker
            // still open, so number 2 at 1200 gives "Fan 2 1200 RPM".
            fans_[i]->setText(fan.number ? cardText("Fan %1 %2 RPM").arg(*fan.number).arg(fan.rpm)
                                         : cardText("Fan %1 RPM").arg(fan.rpm));
        }

        // The text is written only while the warning shows; a hidden label may keep an old one,
        // since it is rewritten before it is shown again. When no busy apps can be named, the
        // shorter sentence avoids ending in an empty list.
        const bool warns = SystemCardText::thermalStateWarns(raw);
        if (warns) {
            const std::string busiest = SystemCardText::busiestAppsText(model.topApps());
            warning_->setText(
                busiest.empty()
                    ? cardText("The system is slowing the computer down to cool it.")
                    : cardText("The system is slowing the computer down to cool it. Using the most CPU: %1.")
                          .arg(text(busiest)));
        }
        warning_->setVisible(warns);

        updateSensors(stats.temperatures);
        // Without a current temperature the chart is hidden even if older values exist. The colour
        // is chosen only when the optional holds a value, because reading an empty one is
        // undefined.
        showHistory(chart_, model.tempHistory(), stats.cpuTempCelsius.has_value(),
                    stats.cpuTempCelsius
                        ? statColor(SystemCardRules::temperatureColor(*stats.cpuTempCelsius), palette())
                        : QColor());
    }

private:
    struct Tile {
        QWidget* tile = nullptr;
        QLabel* name = nullptr;
        QLabel* figure = nullptr;
    };

    static constexpr std::size_t listedSensors = 8;

    // Shows the sensor count and fills the fold-out list. The part is hidden below two readings.
    // The nested classes declared further down can be used here because member function bodies are
    // compiled as if they stood after the whole class.
    void updateSensors(const std::vector<TemperatureReading>& readings) {
        const bool listed = readings.size() >= 2;
        sensors_->setVisible(listed);
        if (!listed)
            return;
        sensorToggle_->setText(cardText("%n sensors", static_cast<int>(readings.size())));
        // The button counts all sensors, but the list stops at the limit: 12 readings give "12
        // sensors" and lines for the first 8, in the order received. With 3 readings all three get
        // a line.
        const std::size_t shown = std::min(readings.size(), listedSensors);
        fitCount<SensorLine>(sensorLines_, shown, [this] {
            auto* line = new SensorLine(sensorList_);
            sensorRows_->addWidget(line);
            return line;
        });
        for (std::size_t i = 0; i < shown; ++i)
            sensorLines_[i]->set(readings[i]);
    }

    // One sensor of the fold-out list: its name, then its figure in the temperature colour.
    class SensorLine : public QWidget {
    public:
        explicit SensorLine(QWidget* parent) : QWidget(parent) {
            auto* layout = row(6);
            setLayout(layout);
            name_ = caption(this, "sensorName");
            // The name goes back to the normal text colour but keeps the small caption font, so it
            // stands out from the subdued captions.
            name_->setForegroundRole(QPalette::WindowText);
            layout->addWidget(name_);
            layout->addStretch(1);
            figure_ = caption(this, "sensorFigure");
            layout->addWidget(figure_);
        }

        void set(const TemperatureReading& reading) {
            // The sensor's name as the sensor reports it.
            name_->setText(text(reading.name));
            figure_->setText(text(SystemCardText::degreesText(reading.celsius)));
            setColor(figure_, SystemCardRules::temperatureColor(reading.celsius));
        }

    private:
        QLabel* name_;
        QLabel* figure_;
    };

    StatBar* bar_;
    QLabel* unavailable_;
    QWidget* tiles_;
    // The braces set the pointers to null until the constructor fills them. The size must cover
    // every category value used as an index.
    std::array<Tile, 4> tiles{};
    QLabel* thermalState_;
    QHBoxLayout* fansLayout_;
    std::vector<QLabel*> fans_;
    QLabel* warning_;
    QWidget* sensors_;
    QToolButton* sensorToggle_;
    QWidget* sensorList_;
    QVBoxLayout* sensorRows_;
    std::vector<SensorLine*> sensorLines_;
    Sparkline* chart_;
};

// The tile array and the list of names are both written for four categories and indexed by
// category. A fifth one would reach past their ends, so it stops the build here. Only the number
// is checked, not the order.
static_assert(std::size(TemperatureReading::allCategories) == 4);

class GpuCard final : public SystemStatCard {
public:
    explicit GpuCard(QWidget* parent) : SystemStatCard("square.stack.3d.up", QString(), parent) {
        setObjectName(QStringLiteral("gpuCard"));
        bar_ = new StatBar(0, StatColor::blue, 6, this);
        content()->addWidget(bar_);
        unavailable_ = caption(this);
        content()->addWidget(unavailable_);
    }

    void showReading(const SystemViewModel& model, Date) override {
        const SystemStats& stats = model.current();
        // The name is the device's own, shown as the system reports it.
        setTitle(text(stats.gpuName.value_or(std::string())));
        // The optional is read only inside the branch where it holds a value. Without a value the
        // heading figure is cleared, as the card may still show the one from an earlier reading.
        if (stats.gpuPercent) {
            setTrailing(text(SystemCardText::percentText(*stats.gpuPercent)));
            bar_->set(*stats.gpuPercent, SystemCardRules::loadColor(*stats.gpuPercent));
        } else {
            setTrailing(QString());
            unavailable_->setText(cardText("Not available"));
        }
        // The bar and the "Not available" caption take turns: both depend on the same optional, so
        // exactly one is switched on at each reading.
        bar_->setVisible(stats.gpuPercent.has_value());
        unavailable_->setVisible(!stats.gpuPercent);
    }

private:
    StatBar* bar_;
    QLabel* unavailable_;
};

class MemoryCard final : public SystemStatCard {
public:
    explicit MemoryCard(QWidget* parent) : SystemStatCard("memorychip", QString(), parent) {
        setObjectName(QStringLiteral("memoryCard"));
        bar_ = new StatBar(0, StatColor::blue, 6, this);
        content()->addWidget(bar_);
        auto* pressure = row(4);
        dot_ = new Dot(this);
        pressure->addWidget(dot_);
        pressure_ = caption(this, "memoryPressure");
        pressure->addWidget(pressure_);
        pressure->addStretch(1);
        cached_ = caption(this, "memoryCached");
        pressure->addWidget(cached_);
        content()->addLayout(pressure);
        breakdown_ = caption(this, "memoryBreakdown");
        content()->addWidget(breakdown_);

        // The swap line and its bar share a holder, so a machine without swap hides them with one
        // call and no gap is left.
        swap_ = new QWidget(this);
        auto* swapLayout = column(swap_, 8);
        auto* swapLine = row(6);
        swapTitle_ = caption(swap_, "swapTitle");
        swapLine->addWidget(swapTitle_);
        swapLine->addStretch(1);
        swapFigure_ = caption(swap_);
        swapLine->addWidget(swapFigure_);
        swapLayout->addLayout(swapLine);
        swapBar_ = new StatBar(0, StatColor::blue, 6, swap_);
        swapLayout->addWidget(swapBar_);
        content()->addWidget(swap_);
    }

    void showReading(const SystemViewModel& model, Date) override {
        const SystemStats& stats = model.current();
        setTitle(cardText("Memory"));
        setTrailing(text(SystemCardText::gigabytePair(stats.ramUsedMB, stats.ramTotalMB)));
        const double ram = SystemCardText::ramPercent(stats);
        bar_->set(ram, SystemCardRules::loadColor(ram));

        dot_->setColor(statColor(SystemCardRules::pressureColor(stats.memoryPressureLevel), palette()));
        // Only 2 and 4 have texts of their own; every other level, such as 0, 1 or 3, reads
        // "Normal". The dot's colour comes from a separate rule, so a change to the levels has to
        // be made in both places.
        const QString level = stats.memoryPressureLevel == 2   ? cardText("Warning")
                              : stats.memoryPressureLevel == 4 ? cardText("Critical")
                                                               : cardText("Normal");
        pressure_->setText(cardText("Pressure: %1").arg(level));
        // An amount of 0 hides the caption instead of showing a zero figure. Its visibility is set
        // at every reading, so it comes back once there is an amount again.
        cached_->setVisible(stats.ramCachedMB != 0);
        if (stats.ramCachedMB != 0)
            cached_->setText(cardText("Cached %1").arg(text(SystemCardText::gigabytes(stats.ramCachedMB))));

        // The app amount alone decides about the whole line, including the wired and compressed
        // figures. The three values go into one arg() call, which fills all markers in a single
        // pass, so nothing inside a value can be taken for a marker.
        breakdown_->setVisible(stats.ramAppMB != 0);
        if (stats.ramAppMB != 0)
            breakdown_->setText(cardText("App %1 · Wired %2 · Compressed %3")
                                    .arg(text(SystemCardText::gigabytes(stats.ramAppMB)),
                                         text(SystemCardText::gigabytes(stats.ramWiredMB)),
                                         text(SystemCardText::gigabytes(stats.ramCompressedMB))));

        // The percentage is worked out only when the total is not 0, so the swap bar is never set
        // from an empty total.
        swap_->setVisible(stats.swapTotalMB != 0);
        if (stats.swapTotalMB != 0) {
            swapTitle_->setText(cardText("Swap"));
            swapFigure_->setText(text(SystemCardText::gigabytePair(stats.swapUsedMB, stats.swapTotalMB)));
            const double swap = SystemCardText::swapPercent(stats);
            swapBar_->set(swap, SystemCardRules::loadColor(swap));
        }
    }

private:
    StatBar* bar_;
    Dot* dot_;
    QLabel* pressure_;
    QLabel* cached_;
    QLabel* breakdown_;
    QWidget* swap_;
    QLabel* swapTitle_;
    QLabel* swapFigure_;
    StatBar* swapBar_;
};

class DiskCard final : public SystemStatCard {
public:
    explicit DiskCard(QWidget* parent) : SystemStatCard("internaldrive", QString(), parent) {
        setObjectName(QStringLiteral("diskCard"));
        bar_ = new StatBar(0, StatColor::blue, 6, this);
        content()->addWidget(bar_);
        volumes_ = new QWidget(this);
        volumesLayout_ = column(volumes_, 8);
        content()->addWidget(volumes_);
    }

    void showReading(const SystemViewModel& model, Date) override {
        const SystemStats& stats = model.current();
        setTitle(cardText("Storage"));
        setTrailing(text(SystemCardText::diskText(stats.diskUsedGB, stats.diskTotalGB)));
        // With no volume or one, the bar for the whole disk is shown. From two volumes on it gives
        // way to one row per volume, each with a bar of its own, while the heading keeps the
        // overall figure.
        const bool single = stats.volumes.size() < 2;
        bar_->setVisible(single);
        volumes_->setVisible(!single);
        if (single) {
            const double disk = SystemCardText::diskPercent(stats);
            bar_->set(disk, SystemCardRules::loadColor(disk));
            // Removes the rows left from a reading with more volumes. The null function is allowed
            // because a count of 0 never makes an item.
            fitCount<Volume>(rows_, 0, nullptr);
            return;
        }
        // Rows are matched to volumes by position only. When a volume in the middle goes away, the
        // rows after it show their next neighbour, so set() has to rewrite everything a row
        // displays.
        fitCount<Volume>(rows_, stats.volumes.size(), [this] {
            auto* volume = new Volume(volumes_);
            volumesLayout_->addWidget(volume);
            return volume;
        });
        for (std::size_t i = 0; i < stats.volumes.size(); ++i)
            rows_[i]->set(stats.volumes[i]);
    }

private:
    class Volume : public QWidget {
    public:
        explicit Volume(QWidget* parent) : QWidget(parent) {
            auto* layout = column(this, 8);
            auto* line = row(6);
            name_ = new SymbolCaption(this);
            name_->setObjectName(QStringLiteral("volumeRow"));
            line->addWidget(name_);
            line->addStretch(1);
            size_ = caption(this);
            line->addWidget(size_);
            layout->addLayout(line);
            bar_ = new StatBar(0, StatColor::blue, 5, this);
            layout->addWidget(bar_);
        }

        void set(const VolumeUsage& volume) {
            name_->set(volume.isInternal ? "internaldrive" : "externaldrive", text(volume.name));
            // Both sizes go into one arg() call, so the second is not searched for in the text of
            // the first. The first is the used space, the second the volume's whole size.
            size_->setText(cardText("%1 / %2").arg(text(SystemCardText::volumeSizeText(volume.usedBytes())),
                                                   text(SystemCardText::volumeSizeText(volume.totalBytes))));
            const double used = volume.usedPercent();
            bar_->set(used, SystemCardRules::loadColor(used));
        }

    private:
        SymbolCaption* name_;
        QLabel* size_;
        StatBar* bar_;
    };

    StatBar* bar_;
    QWidget* volumes_;
    QVBoxLayout* volumesLayout_;
    std::vector<Volume*> rows_;
};

class NetworkCard final : public SystemStatCard {
public:
    explicit NetworkCard(QWidget* parent) : SystemStatCard("network", QString(), parent) {
        setObjectName(QStringLiteral("networkCard"));
        unavailable_ = caption(this, "networkUnavailable");
        content()->addWidget(unavailable_);
        // Everything that makes sense only with a connection sits in this holder, so one call
        // swaps it for the "Not available" caption.
        details_ = new QWidget(this);
        auto* layout = column(details_, 8);
        line_ = caption(details_, "networkLine");
        layout->addWidget(line_);
        localIP_ = caption(details_, "networkLocalIP");
        layout->addWidget(localIP_);
        auto* rates = row(12);
        download_ = new SymbolCaption(details_);
        rates->addWidget(download_);
        upload_ = new SymbolCaption(details_);
        rates->addWidget(upload_);
        rates->addStretch(1);
        layout->addLayout(rates);
        content()->addWidget(details_);
    }

    void showReading(const SystemViewModel& model, Date) override {
        const SystemStats& stats = model.current();
        // Set at each reading and not just in the constructor, since the symbol is chosen from the
        // reading and the link can change while the card is on screen.
        setSymbol(SystemCardText::networkSymbol(stats));
        setTitle(cardText("Network"));
        // The link's state is shown in the same words in every language.
        setTrailing(stats.networkConnected ? QStringLiteral("Connected") : QStringLiteral("Disconnected"),
                    stats.networkConnected ? StatColor::green : StatColor::red);
        unavailable_->setVisible(!stats.networkConnected);
        details_->setVisible(stats.networkConnected);
        // The details were hidden above, so their old texts can stay; the next connected reading
        // rewrites them before they are seen.
        if (!stats.networkConnected) {
            unavailable_->setText(cardText("Not available"));
            return;
        }
        line_->setText(text(SystemCardText::networkLine(stats, "Connected")));
        // A connected link can still lack a local address, for example before one is assigned. The
        // label is then hidden and the empty optional is not read.
        localIP_->setVisible(stats.networkLocalIP.has_value());
        if (stats.networkLocalIP)
            localIP_->setText(cardText("Local IP: %1").arg(text(*stats.networkLocalIP)));
        download_->set("arrow.down", text(SystemCardText::formatKbps(stats.networkDownloadKbps)));
        upload_->set("arrow.up", text(SystemCardText::formatKbps(stats.networkUploadKbps)));
    }

private:
    QLabel* unavailable_;
    QWidget* details_;
    QLabel* line_;
    QLabel* localIP_;
    SymbolCaption* download_;
    SymbolCaption* upload_;
};

class BatteryCard final : public SystemStatCard {
public:
    explicit BatteryCard(QWidget* parent) : SystemStatCard("battery.100", QString(), parent) {
        setObjectName(QStringLiteral("batteryCard"));
        bar_ = new StatBar(0, StatColor::blue, 6, this);
        content()->addWidget(bar_);
        status_ = caption(this, "batteryStatus");
        content()->addWidget(status_);
        health_ = new QWidget(this);
        health_->setObjectName(QStringLiteral("batteryHealth"));
        auto* grid = new QGridLayout(health_);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(2);
        // Labels go in column 0 and values in column 1, one grid line for each of capacity, cycles
        // and condition. showLine() uses the same line numbers, so the two must change together.
        for (int line = 0; line < 3; ++line) {
            labels_[line] = caption(health_);
            grid->addWidget(labels_[line], line, 0);
            values_[line] = caption(health_, line == 2 ? "batteryCondition" : nullptr);
            grid->addWidget(values_[line], line, 1);
        }
        // Column 2 stays empty and takes the spare width, which keeps labels and values close
        // together at the left.
        grid->setColumnStretch(2, 1);
        content()->addWidget(health_);
    }

    void showReading(const SystemViewModel& model, Date) override {
        const SystemStats& stats = model.current();
        // A missing charging state counts as not charging, and a missing percentage as 0, so the
        // code below can work with plain values.
        const bool charging = stats.batteryCharging.value_or(false);
        const double percent = stats.batteryPercent.value_or(0);
        setSymbol(charging ? "battery.100.bolt" : "battery.100");
        setTitle(cardText("Battery"));
        setTrailing(text(SystemCardText::percentText(percent)));
        bar_->set(percent, SystemCardRules::batteryColor(percent));

        QString status = charging ? cardText("Charging") : cardText("On battery");
        // The health must be tested before its minutes, as the minutes are inside it. Only when
        // both are there is the time added after the dot: as time until full while charging,
        // otherwise as time remaining.
        if (stats.batteryHealth && stats.batteryHealth->minutesRemaining) {
            const QString time =
                text(SystemCardText::batteryTimeText(*stats.batteryHealth->minutesRemaining));
            status += QStringLiteral(" · ") +
                      (charging ? cardText("%1 until full").arg(time) : cardText("%1 remaining").arg(time));
        }
        status_->setText(status);

        health_->setVisible(stats.batteryHealth.has_value());
        // Nothing below may run without health data, since it reads through the optional. The
        // lines were hidden just before, so they may keep their old texts.
        if (!stats.batteryHealth)
            return;
        const BatteryHealth& health = *stats.batteryHealth;
        // The value is built before the call, whether or not the line is shown, so the optional
        // needs its own test here; a hidden line gets an empty string.
        showLine(0, health.maxCapacityPercent.has_value(), cardText("Maximum Capacity"),
                 health.maxCapacityPercent ? QString::number(*health.maxCapacityPercent) + QStringLiteral("%")
                                           : QString());
        showLine(1, health.cycleCount.has_value(), cardText("Cycle Count"),
                 health.cycleCount ? QString::number(*health.cycleCount) : QString());
        const bool service = health.condition == BatteryHealth::Condition::serviceRecommended;
        showLine(2, true, cardText("Condition"),
                 service ? cardText("Service Recommended") : cardText("Normal"));
        // setColor() leaves the label drawing with the WindowText role, so the normal state has to
        // put the caption role back or the orange would remain. The orange stays in the palette
        // unused; if service is recommended again, setColor() sees the different role and switches
        // it back.
        if (service)
            setColor(values_[2], StatColor::orange);
        else
            values_[2]->setForegroundRole(QPalette::PlaceholderText);
    }

private:
    // Hides or shows label and value together, so a line never appears with one half missing. The
    // label is set each time as well, because the constructor leaves it empty.
    void showLine(int line, bool shown, const QString& label, const QString& value) {
        labels_[line]->setVisible(shown);
        values_[line]->setVisible(shown);
        labels_[line]->setText(label);
        values_[line]->setText(value);
    }

    StatBar* bar_;
    QLabel* status_;
    QWidget* health_;
    std::array<QLabel*, 3> labels_{};
    std::array<QLabel*, 3> values_{};
};

class UptimeCard final : public SystemStatCard {
public:
    explicit UptimeCard(QWidget* parent) : SystemStatCard("clock", QString(), parent) {
        setObjectName(QStringLiteral("uptimeCard"));
        since_ = caption(this, "uptimeSince");
        content()->addWidget(since_);
    }

    void showReading(const SystemViewModel& model, Date now) override {
        const SystemStats& stats = model.current();
        setTitle(cardText("Uptime"));
        setTrailing(text(SystemCardText::uptimeText(stats.uptimeSecs)));
        // The start is the present time less the uptime: at 1,000,000 seconds with an uptime of
        // 3,600 it is 996,400. Both should belong to the same moment; an uptime read 60 seconds
        // before `now` puts the start 60 seconds too late. This is the only card that uses the
        // time passed in.
        const double since = now.secondsSince1970 - static_cast<double>(stats.uptimeSecs);
        // Qt wants whole milliseconds, so seconds are multiplied by 1000 before the cast, which
        // drops any smaller fraction. The result is in local time, and QLocale writes it in the
        // short form of the program's default locale.
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(since * 1000.0));
        since_->setText(cardText("Since %1").arg(QLocale().toString(start, QLocale::ShortFormat)));
    }

private:
    QLabel* since_;
};

} // namespace

// Makes the card for one kind of reading and fills it at once, so the caller never gets one with
// empty texts. The parent owns the card; with a null parent the caller does. Later readings go
// through showReading() on the same card.
SystemStatCard* SystemStatCards::make(SystemCardRules::Card card, const SystemViewModel& model, Date now,
                                      QWidget* parent) {
    using SystemCardRules::Card;
    SystemStatCard* made = nullptr;
    // There is no default branch, so compilers that check enum switches can warn when a new kind
    // of card has no case. A value outside the enum leaves the pointer null, which the test below
    // allows for and the caller then receives.
    switch (card) {
    case Card::cpu:
        made = new CpuCard(parent);
        break;
    case Card::temperature:
        made = new TemperatureCard(parent);
        break;
    case Card::gpu:
        made = new GpuCard(parent);
        break;
    case Card::memory:
        made = new MemoryCard(parent);
        break;
    case Card::disk:
        made = new DiskCard(parent);
        break;
    case Card::network:
        made = new NetworkCard(parent);
        break;
    case Card::battery:
        made = new BatteryCard(parent);
        break;
    case Card::uptime:
        made = new UptimeCard(parent);
        break;
    }
    if (made)
        made->showReading(model, now);
    return made;
}

// Returns a plain StatCard, which has no showReading(), so it cannot turn into a real card; make()
// has to supply one to take its place. It depends on no reading and can be made before the first
// one arrives. Its bar stays at 0.
StatCard* SystemStatCards::placeholder(QWidget* parent) {
    auto* card = new StatCard("circle.dashed", tr("Loading"), parent);
    card->setObjectName(QStringLiteral("placeholderCard"));
    card->setTrailing(QStringLiteral("00%"));
    card->content()->addWidget(new StatBar(0, StatColor::blue, 6, card));
    return card;
}

} // namespace corvella
