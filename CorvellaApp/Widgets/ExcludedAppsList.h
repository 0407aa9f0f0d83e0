#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace corvella {

namespace host {
class Workspace;
} // namespace host

// A settings row that edits a list of application identifiers: one row per identifier with the
// installed application's name and icon (the identifier itself, dimmed, when it is not installed)
// and a remove button, and "Add App…", which lets the user choose among the installed applications
// and appends those not listed yet. Applications come from the workspace it is given. It owns
// no data: every change goes through `setIdentifiers`.
class ExcludedAppsList : public QWidget {
    Q_OBJECT

public:
    using Identifiers = std::vector<std::string>;

    ExcludedAppsList(host::Workspace& workspace, std::function<Identifiers()> identifiers,
                     std::function<void(const Identifiers&)> setIdentifiers, QWidget* parent = nullptr);

    // Redraws the rows from the bound list.
    void reload();

    // The list with every identifier of `chosen` appended in order, except those already in it.
    static Identifiers appending(Identifiers list, const Identifiers& chosen);
    // The list without any entry equal to `identifier`; the others keep their order.
    static Identifiers removing(Identifiers list, const std::string& identifier);

    // Appends the chosen applications, as adding them in the chooser does.
    void addApplications(const Identifiers& chosen);

private:
    // The button's text in the language chosen now, and the rows drawn anew.
    void retranslate();
    void addApps();

    host::Workspace& workspace_;
    std::function<Identifiers()> identifiers_;
    std::function<void(const Identifiers&)> setIdentifiers_;
    QVBoxLayout* rows_;
    QWidget* addButton_;
};

} // namespace corvella
