/*
 * Shows the idle-quit rules as editable rows and turns each edit into a write of the whole rule
 * map. The widget keeps no copy: an edit reads the map through `rules_`, changes that copy, hands
 * it to `setRules_`, and `reload()` then rebuilds the rows from what the owner now holds. Row
 * signals lead to `choose` and `remove`, and the chooser dialog leads to `addApplications`. With
 * `setRules_` empty, the rows simply come back unchanged.
 */
#include "CorvellaApp/System/IdleQuitList.h"

#include "CorvellaApp/Widgets/ApplicationChooser.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/System/IdleQuit.h"
#include "Host/Workspace.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvella {

IdleQuitList::IdleQuitList(host::Workspace& workspace, std::function<Rules()> rules,
                           std::function<void(const Rules&)> setRules, QWidget* parent)
    : QWidget(parent), workspace_(workspace), rules_(std::move(rules)), setRules_(std::move(setRules)) {
    setObjectName(QStringLiteral("idleQuitList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rows_ = new QVBoxLayout;
    layout->addLayout(rows_);
    addButton_ = new QPushButton(tr("Add App…"), this);
    addButton_->setObjectName(QStringLiteral("idleQuitAddButton"));
    connect(addButton_, &QPushButton::clicked, this, &IdleQuitList::addApps);
    layout->addWidget(addButton_, 0, Qt::AlignLeft);
    reload();
    // Texts are translated when a widget is built, so a language change resets the button's text
    // and rebuilds the rows.
    followLanguage(*this, [this] {
        addButton_->setText(tr("Add App…"));
        reload();
    });
}

// 240 has no case of its own and reaches the default, as does an unlisted length: 45 also reads as
// four hours.
QString IdleQuitList::choiceLabel(std::int64_t minutes) {
    switch (minutes) {
    case 15:
        return tr("15 minutes unused");
    case 30:
        return tr("30 minutes unused");
    case 60:
        return tr("1 hour unused");
    case 120:
        return tr("2 hours unused");
    default:
        return tr("4 hours unused");
    }
}

// Returns a copy, so callers may edit it freely; nothing is stored until it goes to `setRules_`.
// An unset `rules_` counts as no rules.
IdleQuitList::Rules IdleQuitList::rules() const {
    return rules_ ? rules_() : Rules{};
}

void IdleQuitList::reload() {
    // A row may be the sender of the change that asks for this: it goes once the change is done.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Deletion waits for the event loop, so the old row is hidden now to keep it from
            // showing beside its replacement.
            row->hide();
            row->deleteLater();
        }
        // `takeAt` passes the layout item to the caller; deleting it leaves the row widget alone.
        delete item;
    }
    // The map's order is the identifiers' code-point order.
    for (const auto& [identifier, minutes] : rules())
        rows_->addWidget(makeRow(identifier, minutes));
}

QWidget* IdleQuitList::makeRow(const std::string& identifier, std::int64_t minutes) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("idleQuitRow"));
    row->setProperty("identifier", QString::fromStdString(identifier));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    // A rule for an application no longer installed stays, named by its identifier.
    ApplicationChooser::addListedApplication(layout, row, workspace_, identifier,
                                             QStringLiteral("idleQuitAppIcon"), QStringLiteral("idleQuitAppLabel"));
    layout->addStretch(1);

    auto* picker = new QComboBox(row);
    picker->setObjectName(QStringLiteral("idleQuitPicker"));
    picker->setAccessibleName(tr("Quit after"));
    for (const std::int64_t choice : IdleQuit::minuteChoices)
        picker->addItem(choiceLabel(choice), QVariant::fromValue<qlonglong>(choice));
    // A length that is not offered selects no entry and stays until the user picks one.
    picker->setPlaceholderText(choiceLabel(minutes));
    const auto index = IdleQuit::choiceIndex(minutes);
    // Index -1 clears the selection, which is what makes the combo box show its placeholder.
    picker->setCurrentIndex(index ? static_cast<int>(*index) : -1);
    // `activated` fires for a user's pick and not for `setCurrentIndex`, so filling the picker
    // writes nothing. The identifier is captured by value because the handler runs long after this
    // call has returned.
    connect(picker, &QComboBox::activated, this, [this, picker, identifier](int chosen) {
        choose(identifier, picker->itemData(chosen).toLongLong());
    });
    layout->addWidget(picker);

    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("idleQuitRemoveButton"));
    remove->setAutoRaise(true);
    remove->setIcon(symbolIcon("minus.circle", QPalette::ButtonText));
    remove->setAccessibleName(tr("Remove"));
    remove->setToolTip(tr("Remove"));
    // The local button `remove` hides the method of that name, hence `this->`.
    connect(remove, &QToolButton::clicked, this, [this, identifier] { this->remove(identifier); });
    layout->addWidget(remove);
    return row;
}

void IdleQuitList::choose(const std::string& identifier, std::int64_t minutes) {
    Rules changed = rules();
    // Testing `contains` first keeps `[]` from inserting an entry. Picking 60 again for a rule of
    // 60 stops here; picking 120 goes on to be written.
    if (changed.contains(identifier) && changed[identifier] == minutes)
        return;
    changed[identifier] = minutes;
    if (setRules_)
        setRules_(changed);
    reload();
}

void IdleQuitList::remove(const std::string& identifier) {
    Rules changed = rules();
    // `erase` gives 0 when the rule is already gone, and then there is nothing to write.
    if (changed.erase(identifier) == 0)
        return;
    if (setRules_)
        setRules_(changed);
    reload();
}

void IdleQuitList::addApplications(const std::vector<std::string>& chosen) {
    const std::vector<std::string> added = IdleQuit::additions(rules(), chosen);
    for (const std::string& identifier : added) {
        // The rules are read again for each application, so each write builds on the one before.
        // Two new applications make two writes but one rebuild of the rows.
        Rules changed = rules();
        changed[identifier] = IdleQuit::newRuleMinutes;
        if (setRules_)
            setRules_(changed);
    }
    if (!added.empty())
        reload();
}

void IdleQuitList::addApps() {
    auto* chooser = new ApplicationChooser(workspace_.installedApplications(), this);
    chooser->setObjectName(QStringLiteral("idleQuitChooser"));
    // `open()` returns at once, so the dialog must outlive this function; it deletes itself on
    // closing.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &ApplicationChooser::applicationsChosen, this, [this](const QStringList& identifiers) {
        std::vector<std::string> chosen;
        for (const QString& identifier : identifiers)
            chosen.push_back(identifier.toStdString());
        addApplications(chosen);
    });
    chooser->open();
}

} // namespace corvella
