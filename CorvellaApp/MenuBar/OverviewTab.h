#pragma once

#include "CorvellaApp/MenuBar/AppList.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace corvella {

class PanelCoreStrip;
class Sparkline;
class StatBar;
class SystemViewModel;

// The panel's Overview tab: the processor and memory load with their bars and short histories, a
// bar per logical core, a line of sensor readings (temperature, battery, disk, network) and the
// three busiest applications. A spinner stands in until the model's first full reading.
class OverviewTab final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t busiestCount = 3;

    OverviewTab(SystemViewModel& model, AppList::QuitApp quit, QWidget* parent = nullptr);

    AppList* appList() const { return apps_; }

private:
    struct Metric {
        QWidget* block = nullptr;
        QLabel* title = nullptr;
        QLabel* value = nullptr;
        StatBar* bar = nullptr;
        Sparkline* history = nullptr;
    };

    Metric makeMetric(const char* name, const char* symbol, QWidget* parent);
    QLabel* makeSensor(const char* name, QWidget* parent);
    void refresh();
    void retranslate();

    SystemViewModel& model_;
    QStackedWidget* stack_;
    Metric cpu_;
    Metric memory_;
    PanelCoreStrip* cores_;
    QLabel* temperature_;
    QLabel* battery_;
    QLabel* batteryIcon_ = nullptr;
    QLabel* disk_;
    QLabel* download_;
    QLabel* upload_;
    AppList* apps_;
};

} // namespace corvella
