#pragma once

#include "CorvellaApp/Extract/ExtractController.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <map>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace corvella {

// The content of the Extract window: one row per queued archive with its icon, name and state,
// and the buttons that reveal the results, stop the queue or close the window. Takes dropped files.
class ExtractView final : public QWidget {
    Q_OBJECT

public:
    explicit ExtractView(ExtractController& controller, QWidget* parent = nullptr);

    // The line shown under an archive's name for states that show text (not progress nor the
    // password prompt, which show their own).
    static QString statusText(const ExtractController::State& state);
    // The note under a finished archive that left links out; empty when it left none out.
    static QString leftOutText(const ExtractController::State& state);

    // Queues each dropped file by its own call, in the order given.
    void openDropped(const QList<QUrl>& urls);

    static constexpr int contentWidth = 460;
    static constexpr int minimumListHeight = 60;
    static constexpr int maximumListHeight = 320;
    static constexpr int progressWidth = 260;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QWidget* widget = nullptr;
        QWidget* status = nullptr;
        ExtractController::State state;
    };

    void refresh();
    QWidget* makeStatus(const ExtractController::State& state, QWidget* parent);
    // Puts a status made for `state` in place of the row's.
    void replaceStatus(Row& row, const ExtractController::State& state);
    void fitList();

    ExtractController& controller_;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* done_ = nullptr;
    std::map<std::uint64_t, Row> shown_;
};

} // namespace corvella
