#include "CorvellaApp/System/SystemStatCards.h"

#include "CorvellaApp/System/Sparkline.h"
#include "CorvellaApp/System/StatBar.h"
#include "CorvellaApp/System/StatCard.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/System/SystemCardText.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace corvella {

namespace {

using SystemCardRules::StatColor;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QLabel* caption(const QString& value, QWidget* parent, const char* name = nullptr) {
    auto* label = new QLabel(value, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

void setColor(QLabel* label, StatColor color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, statColor(color, label->palette()));
    label->setPalette(palette);
    label->setForegroundRole(QPalette::WindowText);
}

QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// A caption with a small symbol before it.
QWidget* symbolCaption(std::string_view symbol, const QString& value, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = row(3);
    holder->setLayout(layout);
    auto* icon = new QLabel(holder);
    showSymbol(icon, symbol, 11);
    layout->addWidget(icon);
    layout->addWidget(caption(value, holder));
    return holder;
}

class Dot : public QWidget {
public:
    Dot(QColor color, QWidget* parent) : QWidget(parent), color_(color) { setFixedSize(7, 7); }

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

} // namespace

StatCard* SystemStatCards::make(SystemCardRules::Card card, const SystemViewModel& model, Date now,
                                QWidget* parent) {
    using SystemCardRules::Card;
    switch (card) {
    case Card::cpu:
        return cpuCard(model, parent);
    case Card::temperature:
        return temperatureCard(model, parent);
    case Card::gpu:
        return gpuCard(model, parent);
    case Card::memory:
        return memoryCard(model, parent);
    case Card::disk:
        return diskCard(model, parent);
    case Card::network:
        return networkCard(model, parent);
    case Card::battery:
        return batteryCard(model, model.current().batteryPercent.value_or(0), parent);
    case Card::uptime:
        return uptimeCard(model, now, parent);
    }
    return nullptr;
}

StatCard* SystemStatCards::placeholder(QWidget* parent) {
    auto* card = new StatCard("circle.dashed", tr("Loading"), parent);
    card->setObjectName(QStringLiteral("placeholderCard"));
    card->setTrailing(QStringLiteral("00%"));
    card->content()->addWidget(new StatBar(0, StatColor::blue, 6, card));
    return card;
}

StatCard* SystemStatCards::cpuCard(const SystemViewModel& model, QWidget* parent) {
    const SystemStats& stats = model.current();
    auto* card = new StatCard("cpu", tr("CPU"), parent);
    card->setObjectName(QStringLiteral("cpuCard"));
    card->setTrailing(text(SystemCardText::percentText(stats.cpuPercent)));
    card->content()->addWidget(new StatBar(stats.cpuPercent, SystemCardRules::loadColor(stats.cpuPercent), 6, card));

    if (stats.cpuCores.size() >= 2) {
        auto* heading = row(6);
        heading->addWidget(caption(tr("Per-core usage"), card));
        heading->addStretch(1);
        // One kind of core is counted in the reader's language; the kinds of a mixed processor
        // keep the names the system gives them.
        const CPUTopology& topology = stats.cpuTopology;
        const int coreCount = topology.levels.empty() ? 0 : topology.levels.front().coreCount;
        QLabel* summary = caption(
            topology.hasClusters() ? text(topology.summary()) : tr("%n cores", nullptr, coreCount), card);
        summary->setObjectName(QStringLiteral("coreSummary"));
        heading->addWidget(summary);
        card->content()->addLayout(heading);

        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(6);
        const std::vector<SystemCardRules::CoreSample> cores = SystemCardRules::coreSamples(stats);
        for (const SystemCardRules::CoreSample& core : cores) {
            auto* cell = new QVBoxLayout;
            cell->setSpacing(2);
            auto* label = new QLabel(text(core.label), card);
            QFont font = label->font();
            font.setPointSize(9);
            label->setFont(font);
            label->setForegroundRole(QPalette::PlaceholderText);
            if (core.isEfficiency) {
                QPalette palette = label->palette();
                QColor dim = palette.color(QPalette::PlaceholderText);
                dim.setAlphaF(0.6);
                palette.setColor(QPalette::PlaceholderText, dim);
                label->setPalette(palette);
            }
            cell->addWidget(label);
            cell->addWidget(new StatBar(core.percent, SystemCardRules::loadColor(core.percent), 5, card));
            grid->addLayout(cell, core.index / 4, core.index % 4);
        }
        for (int column = 0; column < 4; ++column)
            grid->setColumnStretch(column, 1);
        card->content()->addLayout(grid);
    }
    if (Sparkline::shows(model.cpuHistory()))
        card->content()->addWidget(new Sparkline(model.cpuHistory(), statColor(StatColor::blue, card->palette()), card));
    return card;
}

StatCard* SystemStatCards::temperatureCard(const SystemViewModel& model, QWidget* parent) {
    const SystemStats& stats = model.current();
    auto* card = new StatCard("thermometer.medium", tr("Temperature"), parent);
    card->setObjectName(QStringLiteral("temperatureCard"));
    if (stats.cpuTempCelsius) {
        const double celsius = *stats.cpuTempCelsius;
        card->setTrailing(text(SystemCardText::degreesText(celsius)), SystemCardRules::temperatureColor(celsius));
        card->content()->addWidget(new StatBar(celsius, SystemCardRules::loadColor(celsius), 6, card));
    } else {
        card->content()->addWidget(caption(tr("Not available"), card, "temperatureUnavailable"));
    }

    if (!stats.temperatures.empty()) {
        auto* tiles = row(16);
        for (TemperatureReading::Category category : TemperatureReading::allCategories) {
            const std::optional<double> hottest = corvella::hottest(stats.temperatures, category);
            if (!hottest)
                continue;
            auto* tile = new QVBoxLayout;
            tile->setSpacing(1);
            static const char* const names[] = {QT_TR_NOOP("CPU"), QT_TR_NOOP("GPU"), QT_TR_NOOP("Battery"),
                                                QT_TR_NOOP("System")};
            tile->addWidget(caption(tr(names[static_cast<int>(category)]), card));
            auto* figure = new QLabel(text(SystemCardText::degreesText(*hottest)), card);
            setColor(figure, SystemCardRules::temperatureColor(*hottest));
            tile->addWidget(figure);
            tiles->addLayout(tile);
        }
        tiles->addStretch(1);
        card->content()->addLayout(tiles);
    }

    auto* captions = row(12);
    static const char* const states[] = {QT_TR_NOOP("Normal"), QT_TR_NOOP("Fair"), QT_TR_NOOP("Serious"),
                                         QT_TR_NOOP("Critical"), QT_TR_NOOP("Unknown")};
    const int raw = stats.thermalStateRawValue;
    const QString state = tr(states[raw >= 0 && raw <= 3 ? raw : 4]);
    captions->addWidget(caption(tr("Thermal state: %1").arg(state), card, "thermalState"));
    for (const SystemCardText::FanFigure& fan : SystemCardText::fanFigures(stats.fanRPMs)) {
        const QString fanText = fan.number ? tr("Fan %1 %2 RPM").arg(*fan.number).arg(fan.rpm)
                                           : tr("Fan %1 RPM").arg(fan.rpm);
        captions->addWidget(caption(fanText, card));
    }
    captions->addStretch(1);
    card->content()->addLayout(captions);

    if (SystemCardText::thermalStateWarns(raw)) {
        const std::string busiest = SystemCardText::busiestAppsText(model.topApps());
        const QString warning =
            busiest.empty() ? tr("The system is slowing the computer down to cool it.")
                            : tr("The system is slowing the computer down to cool it. Using the most CPU: %1.")
                                  .arg(text(busiest));
        auto* label = new QLabel(warning, card);
        label->setObjectName(QStringLiteral("thermalWarning"));
        label->setWordWrap(true);
        setColor(label, StatColor::orange);
        card->content()->addWidget(label);
    }

    if (stats.temperatures.size() >= 2) {
        auto* list = new QVBoxLayout;
        list->setSpacing(3);
        list->addWidget(caption(tr("%n sensors", nullptr, static_cast<int>(stats.temperatures.size())), card,
                                "sensorCount"));
        for (std::size_t i = 0; i < stats.temperatures.size() && i < 8; ++i) {
            const TemperatureReading& reading = stats.temperatures[i];
            auto* line = row(6);
            auto* name = caption(text(reading.name), card, "sensorName");
            name->setForegroundRole(QPalette::WindowText);
            line->addWidget(name);
            line->addStretch(1);
            auto* figure = caption(text(SystemCardText::degreesText(reading.celsius)), card);
            setColor(figure, SystemCardRules::temperatureColor(reading.celsius));
            line->addWidget(figure);
            list->addLayout(line);
        }
        card->content()->addLayout(list);
    }

    if (stats.cpuTempCelsius && Sparkline::shows(model.tempHistory()))
        card->content()->addWidget(new Sparkline(
            model.tempHistory(), statColor(SystemCardRules::temperatureColor(*stats.cpuTempCelsius), card->palette()),
            card));
    return card;
}

StatCard* SystemStatCards::gpuCard(const SystemViewModel& model, QWidget* parent) {
    const SystemStats& stats = model.current();
    // The name is the device's own, shown as the system reports it.
    auto* card = new StatCard("square.stack.3d.up", text(stats.gpuName.value_or(std::string())), parent);
    card->setObjectName(QStringLiteral("gpuCard"));
    if (stats.gpuPercent) {
        card->setTrailing(text(SystemCardText::percentText(*stats.gpuPercent)));
        card->content()->addWidget(new StatBar(*stats.gpuPercent, SystemCardRules::loadColor(*stats.gpuPercent), 6, card));
    } else {
        card->content()->addWidget(caption(tr("Not available"), card));
    }
    return card;
}

StatCard* SystemStatCards::memoryCard(const SystemViewModel& model, QWidget* parent) {
    const SystemStats& stats = model.current();
    auto* card = new StatCard("memorychip", tr("Memory"), parent);
    card->setObjectName(QStringLiteral("memoryCard"));
    card->setTrailing(text(SystemCardText::gigabytePair(stats.ramUsedMB, stats.ramTotalMB)));
    const double ram = SystemCardText::ramPercent(stats);
    card->content()->addWidget(new StatBar(ram, SystemCardRules::loadColor(ram), 6, card));

    auto* pressure = row(4);
    pressure->addWidget(new Dot(statColor(SystemCardRules::pressureColor(stats.memoryPressureLevel), card->palette()), card));
    const QString level = stats.memoryPressureLevel == 2   ? tr("Warning")
                          : stats.memoryPressureLevel == 4 ? tr("Critical")
                                                           : tr("Normal");
    pressure->addWidget(caption(tr("Pressure: %1").arg(level), card));
    pressure->addStretch(1);
    if (stats.ramCachedMB != 0)
        pressure->addWidget(caption(tr("Cached %1").arg(text(SystemCardText::gigabytes(stats.ramCachedMB))), card));
    card->content()->addLayout(pressure);

    if (stats.ramAppMB != 0)
        card->content()->addWidget(caption(tr("App %1 · Wired %2 · Compressed %3")
                                               .arg(text(SystemCardText::gigabytes(stats.ramAppMB)),
                                                    text(SystemCardText::gigabytes(stats.ramWiredMB)),
                                                    text(SystemCardText::gigabytes(stats.ramCompressedMB))),
                                           card, "memoryBreakdown"));
    if (stats.swapTotalMB != 0) {
        auto* swapLine = row(6);
        swapLine->addWidget(caption(tr("Swap"), card, "swapTitle"));
        swapLine->addStretch(1);
        swapLine->addWidget(caption(text(SystemCardText::gigabytePair(stats.swapUsedMB, stats.swapTotalMB)), card));
        card->content()->addLayout(swapLine);
        const double swap = SystemCardText::swapPercent(stats);
        card->content()->addWidget(new StatBar(swap, SystemCardRules::loadColor(swap), 6, card));
    }
    return card;
}

StatCard* SystemStatCards::diskCard(const SystemViewModel& model, QWidget* parent) {
    const SystemStats& stats = model.current();
    auto* card = new StatCard("internaldrive", tr("Storage"), parent);
    card->setObjectName(QStringLiteral("diskCard"));
    card->setTrailing(text(SystemCardText::diskText(stats.diskUsedGB, stats.diskTotalGB)));
    if (stats.volumes.size() < 2) {
        const double disk = SystemCardText::diskPercent(stats);
        card->content()->addWidget(new StatBar(disk, SystemCardRules::loadColor(disk), 6, card));
        return card;
    }
    for (const VolumeUsage& volume : stats.volumes) {
        auto* line = row(6);
        auto* name = symbolCaption(volume.isInternal ? "internaldrive" : "externaldrive", text(volume.name), card);
        name->setObjectName(QStringLiteral("volumeRow"));
        line->addWidget(name);
        line->addStretch(1);
        line->addWidget(caption(tr("%1 / %2").arg(text(SystemCardText::volumeSizeText(volume.usedBytes())),
                                                  text(SystemCardText::volumeSizeText(volume.totalBytes))),
                                card));
        card->content()->addLayout(line);
        const double used = volume.usedPercent();
        card->content()->addWidget(new StatBar(used, SystemCardRules::loadColor(used), 5, card));
    }
    return card;
}

StatCard* SystemStatCards::networkCard(const SystemViewModel& model, QWidget* parent) {
    const SystemStats& stats = model.current();
    auto* card = new StatCard(SystemCardText::networkSymbol(stats), tr("Network"), parent);
    card->setObjectName(QStringLiteral("networkCard"));
    card->setTrailing(stats.networkConnected ? tr("Connected") : tr("Disconnected"),
                      stats.networkConnected ? StatColor::green : StatColor::red);
    if (!stats.networkConnected) {
        card->content()->addWidget(caption(tr("Not available"), card));
        return card;
    }
    card->content()->addWidget(caption(text(SystemCardText::networkLine(stats, "Connected")), card, "networkLine"));
    if (stats.networkLocalIP)
        card->content()->addWidget(caption(tr("Local IP: %1").arg(text(*stats.networkLocalIP)), card));
    auto* rates = row(12);
    rates->addWidget(symbolCaption("arrow.down", text(SystemCardText::formatKbps(stats.networkDownloadKbps)), card));
    rates->addWidget(symbolCaption("arrow.up", text(SystemCardText::formatKbps(stats.networkUploadKbps)), card));
    rates->addStretch(1);
    card->content()->addLayout(rates);
    return card;
}

StatCard* SystemStatCards::batteryCard(const SystemViewModel& model, double percent, QWidget* parent) {
    const SystemStats& stats = model.current();
    const bool charging = stats.batteryCharging.value_or(false);
    auto* card = new StatCard(charging ? "battery.100.bolt" : "battery.100", tr("Battery"), parent);
    card->setObjectName(QStringLiteral("batteryCard"));
    card->setTrailing(text(SystemCardText::percentText(percent)));
    card->content()->addWidget(new StatBar(percent, SystemCardRules::batteryColor(percent), 6, card));

    QString status = charging ? tr("Charging") : tr("On battery");
    if (stats.batteryHealth && stats.batteryHealth->minutesRemaining) {
        const QString time = text(SystemCardText::batteryTimeText(*stats.batteryHealth->minutesRemaining));
        status += QStringLiteral(" · ") + (charging ? tr("%1 until full").arg(time) : tr("%1 remaining").arg(time));
    }
    card->content()->addWidget(caption(status, card, "batteryStatus"));

    if (stats.batteryHealth) {
        const BatteryHealth& health = *stats.batteryHealth;
        auto* grid = new QGridLayout;
        grid->setObjectName(QStringLiteral("batteryHealth"));
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(2);
        int line = 0;
        auto add = [&](const QString& label, QLabel* value) {
            grid->addWidget(caption(label, card), line, 0);
            grid->addWidget(value, line, 1);
            ++line;
        };
        if (health.maxCapacityPercent)
            add(tr("Maximum Capacity"), caption(QString::number(*health.maxCapacityPercent) + QStringLiteral("%"), card));
        if (health.cycleCount)
            add(tr("Cycle Count"), caption(QString::number(*health.cycleCount), card));
        const bool service = health.condition == BatteryHealth::Condition::serviceRecommended;
        auto* condition = caption(service ? tr("Service Recommended") : tr("Normal"), card, "batteryCondition");
        if (service)
            setColor(condition, StatColor::orange);
        add(tr("Condition"), condition);
        grid->setColumnStretch(2, 1);
        card->content()->addLayout(grid);
    }
    return card;
}

StatCard* SystemStatCards::uptimeCard(const SystemViewModel& model, Date now, QWidget* parent) {
    const SystemStats& stats = model.current();
    auto* card = new StatCard("clock", tr("Uptime"), parent);
    card->setObjectName(QStringLiteral("uptimeCard"));
    card->setTrailing(text(SystemCardText::uptimeText(stats.uptimeSecs)));
    const double since = now.secondsSince1970 - static_cast<double>(stats.uptimeSecs);
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(since * 1000.0));
    card->content()->addWidget(
        caption(tr("Since %1").arg(QLocale().toString(start, QLocale::ShortFormat)), card, "uptimeSince"));
    return card;
}

} // namespace corvella
