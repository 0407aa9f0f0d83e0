/*
 * Shows application identifiers as rows, working on a list reached only through two callbacks. An
 * edit takes the current list from the getter, computes a new one with the static helpers, hands
 * it to the setter and calls reload, which discards the rows and builds them again. While
 * building, each identifier is looked up among the installed desktop files for a readable name and
 * icon.
 */
#include "CorvellaApp/Clipboard/ExcludedAppsList.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace corvella {

namespace {

// The name and icon of an installed application, from its desktop file in the usual folders.
struct DesktopApp {
    QString name;
    QIcon icon;
};

// The user's own data folder comes before the system ones, and the first folder holding the file
// ends the search. For org.example.app with neither variable set,
// ~/.local/share/applications/org.example.app.desktop is tried first, then the same file under
// /usr/local/share and /usr/share.
std::optional<DesktopApp> installedApp(const std::string& identifier) {
    const QString fileName = QString::fromStdString(identifier) + QStringLiteral(".desktop");
    QStringList folders = QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS")).split(u':', Qt::SkipEmptyParts);
    if (folders.isEmpty())
        folders = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    const QString home = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    folders.prepend(home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home);
    for (const QString& folder : folders) {
        const QString path = folder + QStringLiteral("/applications/") + fileName;
        if (!QFileInfo::exists(path))
            continue;
        QSettings entry(path, QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        const QString name = entry.value(QStringLiteral("Name")).toString();
        const QString icon = entry.value(QStringLiteral("Icon")).toString();
        // A file without a name still counts as found and shows the identifier; an icon the theme
        // lacks becomes a null icon, which reload leaves out of the row.
        return DesktopApp{name.isEmpty() ? QString::fromStdString(identifier) : name,
                          QIcon::hasThemeIcon(icon) ? QIcon::fromTheme(icon) : QIcon()};
    }
    return std::nullopt;
}

} // namespace

ExcludedAppsList::ExcludedAppsList(std::function<Identifiers()> identifiers,
                                   std::function<void(const Identifiers&)> setIdentifiers, QWidget* parent)
    : QWidget(parent), identifiers_(std::move(identifiers)), setIdentifiers_(std::move(setIdentifiers)) {
    setObjectName(QStringLiteral("excludedAppsList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The rows get a layout of their own so that reload can empty it without touching the button
    // below.
    rows_ = new QVBoxLayout;
    layout->addLayout(rows_);
    auto* add = new QPushButton(tr("Add App…"), this);
    add->setObjectName(QStringLiteral("excludedAppsAddButton"));
    connect(add, &QPushButton::clicked, this, &ExcludedAppsList::addApps);
    addButton_ = add;
    layout->addWidget(add, 0, Qt::AlignLeft);
    reload();
}

// The search also covers what this loop has appended, so a repeat within the chosen ones goes in
// once: {a} with {b, "", b, a} gives {a, b}. Empty identifiers, which identifierOfDesktopFile
// returns for other files, are dropped here.
ExcludedAppsList::Identifiers ExcludedAppsList::appending(Identifiers list, const Identifiers& chosen) {
    for (const auto& identifier : chosen) {
        if (!identifier.empty() && std::find(list.begin(), list.end(), identifier) == list.end())
            list.push_back(identifier);
    }
    return list;
}

ExcludedAppsList::Identifiers ExcludedAppsList::removing(Identifiers list, const std::string& identifier) {
    std::erase(list, identifier);
    return list;
}

std::string ExcludedAppsList::identifierOfDesktopFile(const std::string& path) {
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    // The suffix has 8 characters, so a file called just .desktop would leave nothing and counts
    // as no application; org.example.app.desktop gives org.example.app.
    if (!name.endsWith(QStringLiteral(".desktop")) || name.size() == 8)
        return {};
    return name.chopped(8).toStdString();
}

void ExcludedAppsList::reload() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so both are deleted; the labels and
        // the button go with the row as its children.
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
        auto* label = new QLabel(row);
        label->setObjectName(QStringLiteral("excludedAppLabel"));
        if (const auto app = installedApp(identifier)) {
            if (!app->icon.isNull()) {
                auto* icon = new QLabel(row);
                icon->setPixmap(app->icon.pixmap(18, 18));
                rowLayout->addWidget(icon);
            }
            label->setText(app->name);
        } else {
            // No desktop file was found in the folders searched; the entry is still listed,
            // greyed, so it can be removed.
            label->setText(QString::fromStdString(identifier));
            label->setForegroundRole(QPalette::PlaceholderText);
        }
        rowLayout->addWidget(label);
        rowLayout->addStretch();
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("excludedAppRemoveButton"));
        remove->setAutoRaise(true);
        remove->setIcon(QIcon::hasThemeIcon(QStringLiteral("list-remove"))
                            ? QIcon::fromTheme(QStringLiteral("list-remove"))
                            : QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton));
        remove->setAccessibleName(tr("Remove"));
        remove->setToolTip(tr("Remove"));
        connect(remove, &QToolButton::clicked, this, [this, identifier] {
            if (setIdentifiers_)
                setIdentifiers_(removing(identifiers_ ? identifiers_() : Identifiers{}, identifier));
            reload();
        });
        rowLayout->addWidget(remove);
        rows_->addWidget(row);
    }
}

void ExcludedAppsList::addDesktopFiles(const std::vector<std::string>& paths) {
    Identifiers chosen;
    for (const auto& path : paths)
        chosen.push_back(identifierOfDesktopFile(path));
    const Identifiers before = identifiers_ ? identifiers_() : Identifiers{};
    const Identifiers after = appending(before, chosen);
    // The setter is called only for a real change; picking applications already listed leaves the
    // owner's list alone.
    if (after != before && setIdentifiers_)
        setIdentifiers_(after);
    reload();
}

void ExcludedAppsList::addApps() {
    auto* dialog = new QFileDialog(this, tr("Add App…"), QStringLiteral("/usr/share/applications"),
                                   QStringLiteral("*.desktop"));
    dialog->setObjectName(QStringLiteral("excludedAppsDialog"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // The call to open returns at once, so the dialog must outlive this method; it lives on the
    // heap and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::filesSelected, this, [this](const QStringList& files) {
        std::vector<std::string> paths;
        for (const QString& file : files)
            paths.push_back(file.toStdString());
        addDesktopFiles(paths);
    });
    dialog->open();
}

void ExcludedAppsList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Translated texts are fixed once set, so the button gets its text again here and the rows
        // get theirs through reload. The cast holds because the constructor stores a QPushButton
        // in this member.
        static_cast<QPushButton*>(addButton_)->setText(tr("Add App…"));
        reload();
    }
    QWidget::changeEvent(event);
}

} // namespace corvella
