#pragma once

#include "CorvellaCore/System/SystemCardRules.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace corvella {

class DatabaseQueue;
class NativeSearchField;
class SystemHistoryCard;
class SystemStatCard;
class ProcessesCard;
class SystemViewModel;

namespace host {
class Clock;
class MainQueue;
class ProcessSignals;
class ProcessTable;
} // namespace host

// The system page of the main window: the statistic cards two to a row, the history card, then the
// processes card,
// with the filter field of the processes card above. Until the model's first reading it shows grey
// stand-in cards. The cards take each reading into the widgets they have; they are laid out again
// only when a card comes or goes, so nothing moves under the pointer while the page samples. The model samples only while the page is on screen: the page starts it when
// shown and stops it when hidden. A new page starts from an empty filter and the applications
// sorted by processor load.
class SystemView : public QWidget {
    Q_OBJECT

public:
    struct Dependencies {
        SystemViewModel& model;
        host::Clock& clock;
        host::MainQueue& mainQueue;
        // What stops and ends the processes of the list.
        host::ProcessSignals& processSignals;
        host::ProcessTable& processTable;
        // This program's own process.
        std::int32_t ownPid;
        // The database of the per-minute history; none without one.
        std::shared_ptr<DatabaseQueue> history = {};
    };

    explicit SystemView(Dependencies dependencies, QWidget* parent = nullptr);
    ~SystemView() override;

    ProcessesCard* processesCard() const { return processes_; }
    SystemHistoryCard* historyCard() const { return history_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void renderCards();
    void renderPlaceholder();
    // Lays the cards out in `rows`, keeping the cards that stay.
    void layOut(const std::vector<SystemCardRules::CardRow>& rows);
    void clearRows();

    SystemViewModel& model_;
    host::Clock& clock_;
    bool started_ = false;
    NativeSearchField* filter_;
    QWidget* cards_;
    QVBoxLayout* cardsLayout_;
    // The rows the cards are laid out in now; empty while the stand-ins show.
    std::vector<SystemCardRules::CardRow> shownRows_;
    std::map<SystemCardRules::Card, SystemStatCard*> statCards_;
    SystemHistoryCard* history_;
    ProcessesCard* processes_;
};

} // namespace corvella
