/*
 * Shows an editable list of application identifiers without keeping a copy of it. The list is read
 * through identifiers_ and written through setIdentifiers_, and reload() rebuilds the rows from
 * what is read. Adding and removing follow the same path: read the current list, derive a new one
 * with appending() or removing(), write it, then reload.
 */
#include "CorvellaApp/Widgets/ExcludedAppsList.h"

#include "CorvellaApp/Widgets/ApplicationChooser.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "Host/Workspace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace corvella {

ExcludedAppsList::ExcludedAppsList(host::Workspace& workspace, std::function<Identifiers()> identifiers,
                                   std::function<void(const Identifiers&)> setIdentifiers, QWidget* parent)
    : QWidget(parent), workspace_(workspace), identifiers_(std::move(identifiers)),
      setIdentifiers_(std::move(setIdentifiers)) {
    setObjectName(QStringLiteral("excludedAppsList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The rows have a layout of their own, so reload() can empty it without touching the Add
    // button below.
    rows_ = new QVBoxLayout;
    layout->addLayout(rows_);
    auto* add = new QPushButton(this);
    add->setObjectName(QStringLiteral("excludedAppsAddButton"));
    connect(add, &QPushButton::clicked, this, &ExcludedAppsList::addApps);
    addButton_ = add;
    layout->addWidget(add, 0, Qt::AlignLeft);
    // This also fills the rows for the first time, as retranslate() ends in reload(); rows_ and
    // addButton_ must be set by now.
    retranslate();
    followLanguage(*this, [this] { retranslate(); });
}

// Keeps the order of `list` and skips empty and repeated identifiers, also those repeated within
// `chosen`: {a, b} with {b, "", c, c} gives {a, b, c}.
ExcludedAppsList::Identifiers ExcludedAppsList::appending(Identifiers list, const Identifiers& chosen) {
    for (const auto& identifier : chosen) {
        if (!identifier.empty() && std::find(list.begin(), list.end(), identifier) == list.end())
            list.push_back(identifier);
    }
    return list;
}

ExcludedAppsList::Identifiers ExcludedAppsList::removing(Identifiers list, const std::string& identifier) {
    // Drops every occurrence; an identifier that is not listed leaves the list as it was.
    std::erase(list, identifier);
    return list;
}

void ExcludedAppsList::reload() {
    // takeAt() hands over the layout item, and deleting that does not delete its widget, so the
    // two are deleted separately.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Identifiers list = identifiers_ ? identifiers_() : Identifiers{};
    for (const auto& identifier : list) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("excludedAppRow"));
        row->setProperty("identifier", QString::fromStdString(identifier));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        ApplicationChooser::addListedApplication(rowLayout, row, workspace_, identifier,
                                                 QStringLiteral("excludedAppIcon"),
                                                 QStringLiteral("excludedAppLabel"));
        rowLayout->addStretch();
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("excludedAppRemoveButton"));
        remove->setAutoRaise(true);
        remove->setIcon(symbolIcon("minus.circle", QPalette::ButtonText));
        remove->setAccessibleName(tr("Remove"));
        remove->setToolTip(tr("Remove"));
        connect(remove, &QToolButton::clicked, this, [this, identifier] {
            // The list is read again at the click, so changes made since the row was built are
            // kept.
            if (setIdentifiers_)
                setIdentifiers_(removing(identifiers_ ? identifiers_() : Identifiers{}, identifier));
            reload();
        });
        rowLayout->addWidget(remove);
        rows_->addWidget(row);
    }
}

void ExcludedAppsList::addApplications(const Identifiers& chosen) {
    const Identifiers before = identifiers_ ? identifiers_() : Identifiers{};
    const Identifiers after = appending(before, chosen);
    // Nothing is written when all the chosen applications are listed already.
    if (after != before && setIdentifiers_)
        setIdentifiers_(after);
    reload();
}

void ExcludedAppsList::addApps() {
    auto* chooser = new ApplicationChooser(workspace_.installedApplications(), this);
    // The dialog is made afresh for each use and deletes itself once closed.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &ApplicationChooser::applicationsChosen, this, [this](const QStringList& identifiers) {
        Identifiers chosen;
        for (const QString& identifier : identifiers)
            chosen.push_back(identifier.toStdString());
        addApplications(chosen);
    });
    // open() returns at once; the choice arrives later through applicationsChosen.
    chooser->open();
}

void ExcludedAppsList::retranslate() {
    static_cast<QPushButton*>(addButton_)->setText(tr("Add App…"));
    // The rows contain translated texts, so they are rebuilt rather than changed in place.
    reload();
}

} // namespace corvella
