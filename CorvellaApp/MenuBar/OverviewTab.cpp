/*
 * Lays out a stack of two pages, a spinner and the figures, and fills the second from the model.
 * The constructor builds the layout once; after that, model signals and language changes run
 * refresh, which reads the current state again as a whole instead of tracking what changed. The
 * widgets belong to their Qt parents, so the pointers kept here are just handles for refresh and
 * retranslate. The model is held by reference and has to outlive the tab.
 */
#include "CorvellaApp/MenuBar/OverviewTab.h"

#include "CorvellaApp/MenuBar/PanelCoreStrip.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/Sparkline.h"
#include "CorvellaApp/Widgets/StatBar.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/MenuBar/PanelSystemFigures.h"
#include "CorvellaCore/System/SystemCardRules.h"
#include "CorvellaCore/System/SystemCardText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvella {

namespace {

constexpr int padding = 14;
// Used at construction and again when refresh swaps the battery symbol, so the new symbol keeps
// the old one's size.
constexpr int iconSize = 12;

// A symbol and its text, 3 points apart: the compact label of the panel's sensor line.
QWidget* compactLabel(const char* symbol, QLabel* text, QWidget* parent, QLabel** iconOut = nullptr) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    auto* icon = new QLabel(holder);
    showSymbol(icon, symbol, iconSize);
    row->addWidget(icon);
    if (iconOut)
        *iconOut = icon;
    // The text moves under the holder here, which lets refresh hide symbol and text together
    // through the text's parentWidget().
    text->setParent(holder);
    row->addWidget(text);
    return holder;
}

// Undoes a colour as well as applying one, since the same label can go back and forth between
// readings. For primary, the empty palette drops the label's own colours so that it inherits
// again, and the muted role from makeSensor returns. Otherwise WindowText is overridden and made
// the foreground role.
void setColor(QLabel* label, SystemCardRules::StatColor color) {
    if (color == SystemCardRules::StatColor::primary) {
        label->setPalette(QPalette());
        label->setForegroundRole(QPalette::PlaceholderText);
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, statColor(color, palette));
    label->setPalette(palette);
    label->setForegroundRole(QPalette::WindowText);
}

} // namespace

OverviewTab::OverviewTab(SystemViewModel& model, AppList::QuitApp quit, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("overviewTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    // Until the first full reading: only a spinner in the middle.
    auto* waiting = new QWidget(stack_);
    waiting->setObjectName(QStringLiteral("overviewWaiting"));
    auto* waitingLayout = new QVBoxLayout(waiting);
    auto* spinner = new QProgressBar(waiting);
    spinner->setObjectName(QStringLiteral("overviewSpinner"));
    // A range of 0 to 0 makes the bar a busy indicator without an end value.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(120);
    waitingLayout->addStretch(1);
    waitingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    waitingLayout->addStretch(1);
    // Added first, so this page has index 0 and the figures page index 1; refresh selects them by
    // those numbers.
    stack_->addWidget(waiting);

    auto* content = new QWidget(stack_);
    content->setObjectName(QStringLiteral("overviewContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(14);

    cpu_ = makeMetric("overviewCpu", "cpu", content);
    column->addWidget(cpu_.block);
    cores_ = new PanelCoreStrip(content);
    cores_->setObjectName(QStringLiteral("overviewCores"));
    column->addWidget(cores_);
    memory_ = makeMetric("overviewMemory", "memorychip", content);
    column->addWidget(memory_.block);

    auto* sensors = new QWidget(content);
    sensors->setObjectName(QStringLiteral("overviewSensors"));
    auto* sensorRow = new QHBoxLayout(sensors);
    sensorRow->setContentsMargins(0, 0, 0, 0);
    sensorRow->setSpacing(12);
    temperature_ = makeSensor("overviewTemperature", sensors);
    battery_ = makeSensor("overviewBattery", sensors);
    disk_ = makeSensor("overviewDisk", sensors);
    download_ = makeSensor("overviewDownload", sensors);
    upload_ = makeSensor("overviewUpload", sensors);
    sensorRow->addWidget(compactLabel("thermometer.medium", temperature_, sensors));
    // Only the battery's icon label is handed back, because refresh changes it with the charging
    // state.
    sensorRow->addWidget(compactLabel("battery.100", battery_, sensors, &batteryIcon_));
    sensorRow->addWidget(compactLabel("internaldrive", disk_, sensors));
    // The stretch keeps temperature, battery and disk at the left and pushes the network pair to
    // the right edge.
    sensorRow->addStretch(1);
    sensorRow->addWidget(compactLabel("arrow.down", download_, sensors));
    sensorRow->addWidget(compactLabel("arrow.up", upload_, sensors));
    column->addWidget(sensors);

    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    // A plain line is drawn in the palette's WindowText, so lowering that colour's opacity to 15%
    // is what makes the divider faint.
    QPalette dividerPalette = divider->palette();
    QColor line = dividerPalette.color(QPalette::WindowText);
    line.setAlphaF(0.15);
    dividerPalette.setColor(QPalette::WindowText, line);
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    apps_ = new AppList(AppListSort::cpu, std::move(quit), content);
    column->addWidget(apps_);
    // Takes up spare height, so the blocks stay together at the top.
    column->addStretch(1);
    stack_->addWidget(content);

    // The signals share one member-pointer type, which the braced list needs. Several arriving for
    // one reading just repeat the same refresh.
    for (auto signal : {&SystemViewModel::currentChanged, &SystemViewModel::cpuHistoryChanged,
                        &SystemViewModel::ramHistoryChanged, &SystemViewModel::topAppsChanged,
                        &SystemViewModel::hasLoadedOnceChanged})
        connect(&model_, signal, this, &OverviewTab::refresh);
    // Both calls need the widgets above to exist. The first refresh matters when the model already
    // has a reading: without it the tab would stay on the spinner until the next signal.
    retranslate();
    refresh();
    // refresh runs too, because the temperature, battery and disk texts go through tr at the
    // moment they are written.
    followLanguage(*this, [this] {
        retranslate();
        refresh();
    });
}

// Builds one load block: a header with icon, title and value, then a bar, then a history chart.
// The title stays empty until retranslate, the value and the history until refresh. The children
// hang under block, so the returned Metric can be copied freely and frees nothing.
OverviewTab::Metric OverviewTab::makeMetric(const char* name, const char* symbol, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    auto* header = new QWidget(block);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(header);
    showSymbol(icon, symbol, iconSize);
    row->addWidget(icon);
    Metric metric;
    metric.block = block;
    metric.title = new QLabel(header);
    metric.title->setObjectName(QStringLiteral("metricTitle"));
    metric.title->setFont(captionFont(font(), QFont::Medium));
    metric.title->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(metric.title);
    row->addStretch(1);
    metric.value = new QLabel(header);
    metric.value->setObjectName(QStringLiteral("metricValue"));
    metric.value->setFont(captionFont(font(), QFont::DemiBold));
    row->addWidget(metric.value);
    column->addWidget(header);

    metric.bar = new StatBar(0, SystemCardRules::loadColor(0), 5, block);
    metric.bar->setObjectName(QStringLiteral("metricBar"));
    column->addWidget(metric.bar);
    metric.history =
        new Sparkline(Sparkline::Look::percentArea, 26, statColor(SystemCardRules::StatColor::blue, palette()), block);
    metric.history->setObjectName(QStringLiteral("metricHistory"));
    column->addWidget(metric.history);
    return metric;
}

// Starts with the muted colour role that setColor restores for a primary reading.
QLabel* OverviewTab::makeSensor(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(captionFont(font(), QFont::Normal));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Writes the figures from the model's current state and can run any number of times. Before the
// first full reading it returns early, so the figure widgets keep their initial values.
void OverviewTab::refresh() {
    if (!model_.hasLoadedOnce()) {
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(1);
    const SystemStats& stats = model_.current();

    cpu_.value->setText(QString::fromStdString(SystemCardText::percentText(stats.cpuPercent)));
    cpu_.bar->set(stats.cpuPercent, SystemCardRules::loadColor(stats.cpuPercent));
    cpu_.history->setValues(model_.cpuHistory());

    const std::vector<PanelSystemFigures::CoreCell> cells = PanelSystemFigures::coreCells(stats);
    // Without per-core figures the strip is hidden and gives its space back to the column.
    cores_->setVisible(!cells.empty());
    cores_->setCells(cells);

    memory_.value->setText(
        QString::fromStdString(SystemCardText::gigabytePair(stats.ramUsedMB, stats.ramTotalMB)));
    // The text gives gigabytes, while the bar's length and colour both come from this one
    // percentage.
    const double ramPercent = SystemCardText::ramPercent(stats);
    memory_.bar->set(ramPercent, SystemCardRules::loadColor(ramPercent));
    memory_.history->setValues(model_.ramHistory());

    // Hiding the holder takes the thermometer symbol away too; hiding only the label would leave
    // the symbol standing alone.
    temperature_->parentWidget()->setVisible(stats.cpuTempCelsius.has_value());
    if (stats.cpuTempCelsius) {
        temperature_->setText(tr("%1°C").arg(SystemCardRules::roundedPercent(*stats.cpuTempCelsius)));
        setColor(temperature_, SystemCardRules::temperatureColor(*stats.cpuTempCelsius));
    }

    battery_->parentWidget()->setVisible(stats.batteryPercent.has_value());
    if (stats.batteryPercent) {
        battery_->setText(tr("%1%").arg(SystemCardRules::roundedPercent(*stats.batteryPercent)));
        // An unknown charging state counts as not charging.
        const bool charging = stats.batteryCharging.value_or(false);
        showSymbol(batteryIcon_, charging ? "battery.100.bolt" : "battery.100", iconSize);
        batteryIcon_->setProperty("symbol", charging ? "battery.100.bolt" : "battery.100");
    }

    // A total of 0 gives no share to show, so the check hides the entry and also guards the
    // division below. With 250 of 500 GB used, 0.5 * 100 is shown as 50%.
    disk_->parentWidget()->setVisible(stats.diskTotalGB > 0);
    if (stats.diskTotalGB > 0)
        disk_->setText(tr("%1%").arg(SystemCardRules::roundedPercent(stats.diskUsedGB / stats.diskTotalGB * 100)));

    download_->parentWidget()->setVisible(stats.networkConnected);
    upload_->parentWidget()->setVisible(stats.networkConnected);
    download_->setText(QString::fromStdString(SystemCardText::formatKbps(stats.networkDownloadKbps)));
    upload_->setText(QString::fromStdString(SystemCardText::formatKbps(stats.networkUploadKbps)));

    // A copy, so that cutting it leaves the model's list whole. The first three stay in the
    // model's order: of five apps the last two drop out, and a list of two is passed on unchanged.
    std::vector<AppUsage> busiest = model_.topApps();
    if (busiest.size() > busiestCount)
        busiest.resize(busiestCount);
    apps_->setApps(std::move(busiest));
}

// Covers the titles that do not depend on a reading, so it can run before the model has one.
void OverviewTab::retranslate() {
    cpu_.title->setText(tr("CPU"));
    memory_.title->setText(tr("Memory"));
    apps_->setTitle(tr("Busiest apps"));
}

} // namespace corvella
