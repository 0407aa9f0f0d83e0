/*
 * Lets the user pick installed applications from a searchable list and reports their identifiers.
 * The constructor sorts the applications and then makes one list row for each, in the same order,
 * so a row number is also an index into applications_. Typing hides rows through applyFilter, and
 * selectedIdentifiers reads back the rows that are both selected and visible, which decides
 * whether the Add button is enabled and what is sent on accepting. The static helpers need no
 * dialog: addListedApplication lets other widgets show an identifier with the same naming rule.
 */
#include "CorvellaApp/Widgets/ApplicationChooser.h"

#include "CorvellaApp/Widgets/ApplicationIcon.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QBoxLayout>
#include <QCollator>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace corvella {

namespace {

// The item's data slot for the identifier, since the visible text may be a name that several
// applications share.
constexpr int identifierRole = Qt::UserRole;

// The names of the applications the settings list by default (password managers and keyrings),
// for showing one that is not installed by its name; they read the same in every language.
std::optional<QString> knownName(const std::string& identifier) {
    // An identifier must match in full, case included. No match gives nullopt rather than the
    // identifier, which leaves the fallback to the caller.
    static const std::pair<const char*, const char*> names[] = {
        {"org.keepassxc.KeePassXC", "KeePassXC"},
        {"keepass2", "KeePass"},
        {"com.bitwarden.desktop", "Bitwarden"},
        {"1password", "1Password"},
        {"org.gnome.seahorse.Application", "Passwords and Keys"},
        {"org.gnome.World.Secrets", "Secrets"},
        {"org.kde.kwalletmanager5", "KDE Wallet Manager"},
    };
    for (const auto& [id, name] : names)
        if (identifier == id)
            return QString::fromLatin1(name);
    return std::nullopt;
}

} // namespace

ApplicationChooser::ApplicationChooser(std::vector<host::InstalledApplication> applications, QWidget* parent)
    : QDialog(parent), applications_(std::move(applications)) {
    // The order below matters: the list is sorted before its rows are made, and the search field
    // and Add button exist before retranslate() sets their texts.
    setObjectName(QStringLiteral("applicationChooser"));
    auto* layout = new QVBoxLayout(this);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("applicationChooserSearch"));
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("applicationChooserList"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setIconSize(QSize(24, 24));
    layout->addWidget(list_);

    // Sorting happens once, here. Sorting the list widget or applications_ later would break the
    // match between rows and applications that applyFilter depends on.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(applications_.begin(), applications_.end(),
                     [&](const host::InstalledApplication& a, const host::InstalledApplication& b) {
                         const int order = collator.compare(shownName(a), shownName(b));
                         // Equal names, which include those differing only in case, are ordered by
                         // identifier, so the order does not depend on how the applications were
                         // passed in.
                         return order != 0 ? order < 0 : a.identifier < b.identifier;
                     });
    for (const host::InstalledApplication& application : applications_) {
        auto* item = new QListWidgetItem(applicationIcon(application.icon), shownName(application), list_);
        item->setData(identifierRole, QString::fromStdString(application.identifier));
        item->setToolTip(QString::fromStdString(application.identifier));
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // Made without a text; retranslate() fills it in, now and after each language change.
    add_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    add_->setObjectName(QStringLiteral("applicationChooserAdd"));
    add_->setDefault(true);
    // Nothing is selected at first. From here on the button follows the selection and the search
    // text.
    add_->setEnabled(false);
    layout->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, &ApplicationChooser::applyFilter);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { add_->setEnabled(!selectedIdentifiers().isEmpty()); });
    // Activating a row, by a double click or Enter on most platforms, accepts the dialog with the
    // whole visible selection, not just that row.
    connect(list_, &QListWidget::itemActivated, this, [this] {
        if (!selectedIdentifiers().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Add button and an activated row both end in accepted(), so the choice is sent from this
    // one place. The selection is read at that moment, and an empty one sends nothing.
    connect(this, &QDialog::accepted, this, [this] {
        const QStringList chosen = selectedIdentifiers();
        if (!chosen.isEmpty())
            emit applicationsChosen(chosen);
    });

    retranslate();
    followLanguage(*this, [this] { retranslate(); });
    resize(420, 480);
}

// Words may be found in any order and in different fields. For the name "Secrets" with the
// identifier "org.gnome.World.Secrets", the search "secr gnome" matches, while "secr kde" does
// not. Text of spaces only leaves no words, and all_of over none is true.
bool ApplicationChooser::matches(const host::InstalledApplication& application, const QString& search) {
    const QString name = QString::fromStdString(application.name);
    const QString identifier = QString::fromStdString(application.identifier);
    const QStringList words = search.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return std::all_of(words.begin(), words.end(), [&](const QString& word) {
        return name.contains(word, Qt::CaseInsensitive) || identifier.contains(word, Qt::CaseInsensitive);
    });
}

// Appends its widgets to the end of `layout`, so the caller adds whatever should follow, such as a
// stretch or a button, afterwards. The widgets are children of `row` and go with it.
QLabel* ApplicationChooser::addListedApplication(QBoxLayout* layout, QWidget* row,
                                                 const host::Workspace& workspace,
                                                 const std::string& identifier, const QString& iconName,
                                                 const QString& labelName) {
    auto* label = new QLabel(row);
    label->setObjectName(labelName);
    if (const auto app = workspace.installedApplication(identifier)) {
        // An installed application without a usable icon gets no icon label at all; the generic
        // icon is kept for those not installed.
        if (const QIcon appIcon = applicationIcon(app->icon); !appIcon.isNull()) {
            auto* icon = new QLabel(row);
            icon->setObjectName(iconName);
            icon->setPixmap(appIcon.pixmap(18, 18));
            layout->addWidget(icon);
        }
        label->setText(shownName(*app));
        layout->addWidget(label);
        return label;
    }
    // Not installed (any more): its name where it is one the program knows, else its identifier
    // as it is, in plain text, and a dim word that says it is not installed.
    auto* icon = new QLabel(row);
    icon->setObjectName(iconName);
    icon->setPixmap(genericApplicationIcon().pixmap(18, 18));
    // A disabled label draws its pixmap greyed, which sets the row apart from an installed
    // application.
    icon->setEnabled(false);
    layout->addWidget(icon);
    label->setText(knownName(identifier).value_or(QString::fromStdString(identifier)));
    // The label may show a known name, so the tooltip always gives the exact identifier.
    label->setToolTip(QString::fromStdString(identifier));
    layout->addWidget(label);
    auto* note = new QLabel(tr("not installed"), row);
    note->setObjectName(QStringLiteral("notInstalledNote"));
    note->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(note);
    return label;
}

QString ApplicationChooser::shownName(const host::InstalledApplication& application) {
    return QString::fromStdString(application.name.empty() ? application.identifier : application.name);
}

void ApplicationChooser::setSearchText(const QString& search) {
    search_->setText(search);
}

QStringList ApplicationChooser::selectedIdentifiers() const {
    QStringList identifiers;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        // A row can stay selected while the search hides it; skipping it keeps the user from
        // adding something not on view.
        if (item->isSelected() && !item->isHidden())
            identifiers.append(item->data(identifierRole).toString());
    }
    return identifiers;
}

// Hiding a row changes the visible selection without necessarily changing the list's own, so the
// Add button is updated here as well as on itemSelectionChanged.
void ApplicationChooser::applyFilter() {
    const QString search = search_->text();
    for (int row = 0; row < list_->count(); ++row)
        list_->item(row)->setHidden(!matches(applications_[static_cast<std::size_t>(row)], search));
    add_->setEnabled(!selectedIdentifiers().isEmpty());
}

void ApplicationChooser::retranslate() {
    setWindowTitle(tr("Add App…"));
    search_->setPlaceholderText(tr("Search"));
    add_->setText(tr("Add"));
}

} // namespace corvella
