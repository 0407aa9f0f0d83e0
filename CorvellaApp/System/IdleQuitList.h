#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace corvella {

namespace host {
class Workspace;
} // namespace host

// The editor of the idle-quit rules: one row per application, in the order of the identifiers
// (upper case first), with the installed application's icon and name (the identifier itself,
// dimmed, when it is not installed), a picker of how long it may stay unused, and a remove button;
// then "Add App…", which lets the user choose among the installed applications and gives each new
// one an hour. It has no heading or frame of its own and owns no data: every change goes through
// `setRules`. Applications come from the workspace it is given. Main thread only.
class IdleQuitList : public QWidget {
    Q_OBJECT

public:
    using Rules = std::map<std::string, std::int64_t>;

    IdleQuitList(host::Workspace& workspace, std::function<Rules()> rules,
                 std::function<void(const Rules&)> setRules, QWidget* parent = nullptr);

    // The picker's text for a length: the offered lengths by name, anything else as the longest.
    static QString choiceLabel(std::int64_t minutes);

    // Redraws the rows from the bound rules.
    void reload();
    // Adds the chosen applications, as adding them in the chooser does: each new one gets an hour,
    // written on its own.
    void addApplications(const std::vector<std::string>& chosen);

private:
    Rules rules() const;
    QWidget* makeRow(const std::string& identifier, std::int64_t minutes);
    void choose(const std::string& identifier, std::int64_t minutes);
    void remove(const std::string& identifier);
    void addApps();

    host::Workspace& workspace_;
    std::function<Rules()> rules_;
    std::function<void(const Rules&)> setRules_;
    QVBoxLayout* rows_;
    QPushButton* addButton_;
};

} // namespace corvella
