#pragma once

#include "Host/Workspace.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>

#include <string>
#include <vector>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvella {

// The dialog behind "Add App…": the installed applications with their names and icons, by name,
// narrowed by a search field; the user chooses one or several and adds them. Opened with open();
// `applicationsChosen` is sent only when the user adds, never when the dialog is cancelled.
class ApplicationChooser : public QDialog {
    Q_OBJECT

public:
    explicit ApplicationChooser(std::vector<host::InstalledApplication> applications,
                                QWidget* parent = nullptr);

    // Whether an application matches the search text: every word of it is found in the name or the
    // identifier, whatever the case. An empty text matches every application.
    static bool matches(const host::InstalledApplication& application, const QString& search);
    // The name shown for an application: its name, or its identifier when it has none.
    static QString shownName(const host::InstalledApplication& application);
    // Adds to `layout` (of `row`) the label of a listed application: its icon and shown name, or,
    // when it is not installed (any more), a generic icon, its name where the program knows it
    // (else its identifier) and a dim "not installed". The icon label is named
    // `iconName`; the returned name label is named `labelName`.
    static QLabel* addListedApplication(QBoxLayout* layout, QWidget* row, const host::Workspace& workspace,
                                        const std::string& identifier, const QString& iconName,
                                        const QString& labelName);

    // Narrows the list to the applications matching `search`, as typing it does.
    void setSearchText(const QString& search);
    // The identifiers of the selected applications that the search shows, in the list's order.
    QStringList selectedIdentifiers() const;

signals:
    void applicationsChosen(const QStringList& identifiers);

private:
    void retranslate();
    void applyFilter();

    std::vector<host::InstalledApplication> applications_;
    QLineEdit* search_;
    QListWidget* list_;
    QPushButton* add_;
};

} // namespace corvella
