#pragma once

// Qt's headers first: moc cannot read <compare> (through Date.h) before a standard header that
// sets up the library's configuration.
#include <QGroupBox>

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/System/SystemSample.h"
#include "Host/MainQueue.h"

#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace corvella {

class DatabaseQueue;
class HistoryChartView;

namespace host {
class Clock;
}

// The history card of the system page: processor load, memory use and (when any point has one)
// processor temperature over the last hour or day, from the stored per-minute history. It reads the
// history when it comes on screen, every minute while on screen, and when the span changes. Without
// a database, or when a read fails, it shows its explanation instead of charts.
class SystemHistoryCard : public QGroupBox {
    Q_OBJECT

public:
    enum class Span { hour, day };

    // `database` may be null (the program runs without its database).
    SystemHistoryCard(std::shared_ptr<DatabaseQueue> database, host::MainQueue& mainQueue, host::Clock& clock,
                      QWidget* parent = nullptr);
    ~SystemHistoryCard() override;

    Span span() const { return span_; }
    void setSpan(Span span);
    // Reads the window ending now.
    void load();
    // The time pointed at in any chart; absent when nothing is pointed at.
    void setHovered(std::optional<Date> hovered);

    static double windowSeconds(Span span) { return span == Span::hour ? 3'600 : 86'400; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void renderCharts();

    std::shared_ptr<DatabaseQueue> database_;
    host::MainQueue& mainQueue_;
    host::Clock& clock_;
    Span span_ = Span::hour;
    std::vector<SystemSample> samples_;
    Date end_;
    std::optional<Date> hovered_;
    host::TaskHandle reload_;
    bool chartsHaveTemperature_ = false;

    QPushButton* hourButton_;
    QPushButton* dayButton_;
    QLabel* empty_;
    QWidget* charts_;
    QHBoxLayout* chartsLayout_;
    std::vector<HistoryChartView*> chartViews_;
};

} // namespace corvella
