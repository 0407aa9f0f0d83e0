#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace corvella {

// A settings row that edits a list of application identifiers: one row per identifier with a
// remove button, and "Add App…", which lets the user pick applications (their desktop files here)
// and appends those not listed yet. It owns no data: every change goes through `setIdentifiers`.
class ExcludedAppsList : public QWidget {
    Q_OBJECT

public:
    using Identifiers = std::vector<std::string>;

    ExcludedAppsList(std::function<Identifiers()> identifiers,
                     std::function<void(const Identifiers&)> setIdentifiers, QWidget* parent = nullptr);

    // Redraws the rows from the bound list.
    void reload();

    // The list with every identifier of `chosen` appended in order, except those already in it.
    static Identifiers appending(Identifiers list, const Identifiers& chosen);
    // The list without any entry equal to `identifier`; the others keep their order.
    static Identifiers removing(Identifiers list, const std::string& identifier);
    // The application identifier of a desktop file: its file name without ".desktop"; empty for
    // other files.
    static std::string identifierOfDesktopFile(const std::string& path);

    // Appends the applications of the given desktop files, as choosing them in the dialog does.
    void addDesktopFiles(const std::vector<std::string>& paths);

protected:
    void changeEvent(QEvent* event) override;

private:
    void addApps();

    std::function<Identifiers()> identifiers_;
    std::function<void(const Identifiers&)> setIdentifiers_;
    QVBoxLayout* rows_;
    QWidget* addButton_;
};

} // namespace corvella
