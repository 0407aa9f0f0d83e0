#pragma once

#include "CorvellaApp/Extract/ExtractController.h"
#include "CorvellaApp/Widgets/JobQueueView.h"

#include <QList>
#include <QUrl>

class QPushButton;

namespace corvella {

// The content of the Extract window: one row per queued archive with its icon, name and state,
// and the buttons that reveal the results, stop the queue or close the window. Takes dropped files.
// A row that asks for a password holds the prompt, which keeps what was typed while the other
// rows change.
class ExtractView final : public JobQueueView {
    Q_OBJECT

public:
    explicit ExtractView(ExtractController& controller, QWidget* parent = nullptr);

    // The line shown under an archive's name for states that show text (not progress nor the
    // password prompt, which show their own).
    static QString statusText(const ExtractController::State& state);
    // The note under a finished archive that left links out; empty when it left none out.
    static QString leftOutText(const ExtractController::State& state);
    // The row of an archive in the list.
    static JobRow row(const ExtractController::Item& item);

    // Queues each dropped file by its own call, in the order given.
    void openDropped(const QList<QUrl>& urls);

    // The window's width, the list's least and most heights, and how its rows are drawn.
    static const Measures measures;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void retranslate();
    void refresh();

    ExtractController& controller_;
    QPushButton* reveal_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* done_ = nullptr;
};

} // namespace corvella
