/*
 * Reads the samples of the last hour or day from the database and shows them in two or three
 * charts side by side, or an explanation when there are none. load() moves the window's end to the
 * present, reads and renders; it runs when the card is shown, at intervals while it stays visible,
 * and when the span changes. The charts share one hovered time: what one of them reports is handed
 * to all.
 */
#include "CorvellaApp/System/SystemHistoryCard.h"

#include "CorvellaApp/System/HistoryChartView.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/Data/DatabaseAttempt.h"
#include "CorvellaCore/System/SystemHistoryStore.h"
#include "Host/Clock.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace corvella {

namespace {

// One reload a minute keeps pace with the one point a minute that the empty card's text speaks of.
constexpr double reloadSeconds = 60;

// A single sample with a temperature is enough for the third chart; an empty list has none.
bool anyTemperature(const std::vector<SystemSample>& samples) {
    for (const SystemSample& sample : samples) {
        if (sample.temperatureCelsius)
            return true;
    }
    return false;
}

} // namespace

// Nothing is read here. With no samples yet, the render() at the end shows the explanation, and
// the first load waits for showEvent().
SystemHistoryCard::SystemHistoryCard(std::shared_ptr<DatabaseQueue> database, host::MainQueue& mainQueue,
                                     host::Clock& clock, QWidget* parent)
    : QGroupBox(parent), database_(std::move(database)), mainQueue_(mainQueue), clock_(clock), end_(clock.now()) {
    setObjectName(QStringLiteral("historyCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    showSymbol(icon, "chart.xyaxis.line", 14);
    header->addWidget(icon);
    auto* title = new QLabel(tr("History"), this);
    title->setObjectName(QStringLiteral("historyTitle"));
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    title->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(title);
    header->addStretch(1);
    hourButton_ = new QPushButton(tr("1 Hour"), this);
    hourButton_->setObjectName(QStringLiteral("historyHour"));
    dayButton_ = new QPushButton(tr("24 Hours"), this);
    dayButton_->setObjectName(QStringLiteral("historyDay"));
    auto* group = new QButtonGroup(this);
    for (QPushButton* button : {hourButton_, dayButton_}) {
        button->setCheckable(true);
        group->addButton(button);
        header->addWidget(button);
    }
    header->setSpacing(0);
    hourButton_->setChecked(true);
    connect(hourButton_, &QPushButton::clicked, this, [this] { setSpan(Span::hour); });
    connect(dayButton_, &QPushButton::clicked, this, [this] { setSpan(Span::day); });
    layout->addLayout(header);

    empty_ = new QLabel(tr("The history fills in while Corvella runs, one point a minute."), this);
    empty_->setObjectName(QStringLiteral("historyEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setMinimumHeight(80);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(empty_);
    charts_ = new QWidget(this);
    charts_->setObjectName(QStringLiteral("historyCharts"));
    chartsLayout_ = new QHBoxLayout(charts_);
    chartsLayout_->setContentsMargins(0, 0, 0, 0);
    chartsLayout_->setSpacing(18);
    chartsLayout_->setAlignment(Qt::AlignTop);
    layout->addWidget(charts_);
    render();
}

SystemHistoryCard::~SystemHistoryCard() {
    // The repeating call captures this card, so it must not outlive it; destruction needn't be
    // preceded by a hide event.
    reload_.cancel();
}

void SystemHistoryCard::setSpan(Span span) {
    // The buttons are set before the check, so they match the span even when it stays the same and
    // nothing is loaded.
    hourButton_->setChecked(span == Span::hour);
    dayButton_->setChecked(span == Span::day);
    if (span == span_)
        return;
    span_ = span;
    load();
}

void SystemHistoryCard::load() {
    // Taken once per load and kept, so the query and the charts' time range use the same end, also
    // when a hover redraws them later.
    end_ = clock_.now();
    // Without a database the samples stay empty and the card keeps its explanation.
    if (database_) {
        auto read = attemptDatabase(
            [&] { return SystemHistoryStore{database_}.samples(end_.addingSeconds(-windowSeconds(span_))); });
        if (read)
            samples_ = std::move(*read);
        else
            // A failed read shows the explanation until a later reading succeeds; the history is
            // a convenience and its reader tells nobody.
            samples_.clear();
    }
    render();
}

void SystemHistoryCard::setHovered(std::optional<Date> hovered) {
    // Each chart's hoveredChanged leads here, and the new time goes back to all of them. The check
    // ends the round if a chart reports the same time again.
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    for (HistoryChartView* chart : chartViews_)
        chart->setData(samples_, end_.addingSeconds(-windowSeconds(span_)), end_, hovered_);
}

void SystemHistoryCard::showEvent(QShowEvent* event) {
    QGroupBox::showEvent(event);
    // Cancelled first, so that a second show event doesn't leave two repeating calls running. The
    // load then comes at once, because the samples may date from before the card was hidden.
    reload_.cancel();
    load();
    reload_ = mainQueue_.repeating(reloadSeconds, [this] { load(); });
}

void SystemHistoryCard::hideEvent(QHideEvent* event) {
    QGroupBox::hideEvent(event);
    // A hidden card reads nothing. Its samples and charts are kept for the next time it is shown.
    reload_.cancel();
}

void SystemHistoryCard::render() {
    // With no samples the charts are only hidden, not deleted, and can be used again once a load
    // finds some.
    empty_->setVisible(samples_.empty());
    charts_->setVisible(!samples_.empty());
    if (samples_.empty())
        return;
    const bool temperature = anyTemperature(samples_);
    // The charts are made anew only when there are none yet or the temperature chart has to come
    // or go. Otherwise the same widgets take the new data at each reload.
    if (chartViews_.empty() || temperature != chartsHaveTemperature_)
        renderCharts();
    for (HistoryChartView* chart : chartViews_)
        chart->setData(samples_, end_.addingSeconds(-windowSeconds(span_)), end_, hovered_);
}

void SystemHistoryCard::renderCharts() {
    // Deleting a widget also takes it out of its layout. The charts go at once, so this must not
    // run from a chart's own signal; setHovered() keeps to that by passing data without calling
    // render().
    for (HistoryChartView* chart : chartViews_)
        delete chart;
    chartViews_.clear();
    // Remembered so that render() can tell when a later set of samples needs a different set of
    // charts.
    chartsHaveTemperature_ = anyTemperature(samples_);
    chartViews_.push_back(new HistoryChartView(tr("CPU"), QStringLiteral("%"), QColor(0x00, 0x7a, 0xff), 100.0,
                                               [](const SystemSample& s) -> std::optional<double> {
                                                   return s.cpuPercent;
                                               },
                                               charts_));
    chartViews_.push_back(new HistoryChartView(tr("Memory"), QStringLiteral("%"), QColor(0x34, 0xc7, 0x59), 100.0,
                                               [](const SystemSample& s) -> std::optional<double> {
                                                   return s.memoryPercent;
                                               },
                                               charts_));
    if (chartsHaveTemperature_) {
        // A sample may lack its temperature even while this chart is shown, since one reading
        // among all samples brings it up; for such a sample the function returns no value.
        chartViews_.push_back(new HistoryChartView(
            tr("Temperature"), QStringLiteral("°C"), QColor(0xff, 0x95, 0x00), std::nullopt,
            [](const SystemSample& s) { return s.temperatureCelsius; }, charts_));
    }
    // Names go by position, and temperature is pushed last, so the third name is used only when
    // that chart exists. A further chart needs a name here, or the loop reads past the array.
    static const char* const names[] = {"cpuHistory", "memoryHistory", "temperatureHistory"};
    for (std::size_t i = 0; i < chartViews_.size(); ++i) {
        chartViews_[i]->setObjectName(QString::fromLatin1(names[i]));
        chartsLayout_->addWidget(chartViews_[i], 1, Qt::AlignTop);
        connect(chartViews_[i], &HistoryChartView::hoveredChanged, this, &SystemHistoryCard::setHovered);
    }
}

} // namespace corvella
