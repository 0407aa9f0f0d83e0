#pragma once

#include "CorvellaCore/MenuBar/PanelSystemFigures.h"
#include "CorvellaCore/System/AppUsage.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace corvella {

// The panel's list of running applications: one row each with its icon, its name and its figure
// for the sort (processor share or memory), and a button that asks to quit it. Asking (the button
// or the row's menu) puts that one row into a confirmation with "Cancel" and "Quit" or "Force Quit";
// nothing is quit until that last button is pressed. The confirmation follows the application's
// process id while refreshes reorder the list, and a new ask on any row replaces it.
class AppList final : public QWidget {
    Q_OBJECT

public:
    // Asks the application with this process id to quit, or ends it at once when `force`.
    using QuitApp = std::function<void(std::int32_t pid, bool force)>;

    // The row waiting for confirmation.
    struct Pending {
        std::int32_t pid = 0;
        bool force = false;

        bool operator==(const Pending&) const = default;
    };

    AppList(AppListSort sort, QuitApp quit, QWidget* parent = nullptr);

    // The caption above the rows; none when empty.
    void setTitle(const QString& title);
    // The rows, in the order given.
    void setApps(std::vector<AppUsage> apps);
    void setSort(AppListSort sort);

    const std::vector<AppUsage>& apps() const { return apps_; }
    const std::optional<Pending>& pending() const { return pending_; }

    // What the row's quit button and menu items do: ask for a confirmation of that row.
    void askToQuit(std::int32_t pid, bool force);
    // The confirmation's two buttons.
    void cancelQuit();
    void confirmQuit();

    // The row's menu: "Quit…" and "Force Quit…".
    QMenu* makeRowMenu(std::int32_t pid, QWidget* parent);

private:
    void rebuildRows();
    QWidget* makeRow(const AppUsage& app);

    AppListSort sort_;
    QuitApp quit_;
    std::vector<AppUsage> apps_;
    std::optional<Pending> pending_;
    QLabel* title_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
};

} // namespace corvella
