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

namespace corvella {

namespace {

constexpr int identifierRole = Qt::UserRole;

} // namespace

ApplicationChooser::ApplicationChooser(std::vector<host::InstalledApplication> applications, QWidget* parent)
    : QDialog(parent), applications_(std::move(applications)) {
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

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(applications_.begin(), applications_.end(),
                     [&](const host::InstalledApplication& a, const host::InstalledApplication& b) {
                         const int order = collator.compare(shownName(a), shownName(b));
                         return order != 0 ? order < 0 : a.identifier < b.identifier;
                     });
    for (const host::InstalledApplication& application : applications_) {
        auto* item = new QListWidgetItem(applicationIcon(application.icon), shownName(application), list_);
        item->setData(identifierRole, QString::fromStdString(application.identifier));
        item->setToolTip(QString::fromStdString(application.identifier));
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    add_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    add_->setObjectName(QStringLiteral("applicationChooserAdd"));
    add_->setDefault(true);
    add_->setEnabled(false);
    layout->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, &ApplicationChooser::applyFilter);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { add_->setEnabled(!selectedIdentifiers().isEmpty()); });
    connect(list_, &QListWidget::itemActivated, this, [this] {
        if (!selectedIdentifiers().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, [this] {
        const QStringList chosen = selectedIdentifiers();
        if (!chosen.isEmpty())
            emit applicationsChosen(chosen);
    });

    retranslate();
    followLanguage(*this, [this] { retranslate(); });
    resize(420, 480);
}

bool ApplicationChooser::matches(const host::InstalledApplication& application, const QString& search) {
    const QString name = QString::fromStdString(application.name);
    const QString identifier = QString::fromStdString(application.identifier);
    const QStringList words = search.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return std::all_of(words.begin(), words.end(), [&](const QString& word) {
        return name.contains(word, Qt::CaseInsensitive) || identifier.contains(word, Qt::CaseInsensitive);
    });
}

QLabel* ApplicationChooser::addListedApplication(QBoxLayout* layout, QWidget* row,
                                                 const host::Workspace& workspace,
                                                 const std::string& identifier, const QString& iconName,
                                                 const QString& labelName) {
    auto* label = new QLabel(row);
    label->setObjectName(labelName);
    if (const auto app = workspace.installedApplication(identifier)) {
        if (const QIcon appIcon = applicationIcon(app->icon); !appIcon.isNull()) {
            auto* icon = new QLabel(row);
            icon->setObjectName(iconName);
            icon->setPixmap(appIcon.pixmap(18, 18));
            layout->addWidget(icon);
        }
        label->setText(shownName(*app));
    } else {
        label->setText(QString::fromStdString(identifier));
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    layout->addWidget(label);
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
        if (item->isSelected() && !item->isHidden())
            identifiers.append(item->data(identifierRole).toString());
    }
    return identifiers;
}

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
