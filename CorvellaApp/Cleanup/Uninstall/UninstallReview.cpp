/*
 * Shows the review of one application as a view over UninstallModel, which holds the application,
 * its items and the selection. Ticking a row writes a new selection to the model, and the model's
 * change signals bring the result back into the buttons and ticks. A change of the item list
 * rebuilds the rows, while a change of the selection leaves the rows in place and sets their ticks
 * again. Moving to the Trash goes through a confirmation first, and quitting the application is
 * passed straight to the model.
 */
#include "CorvellaApp/Cleanup/Uninstall/UninstallReview.h"

#include "CorvellaApp/Cleanup/CleanupViewRules.h"
#include "CorvellaApp/Cleanup/CleanupWidgets.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallModel.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallRow.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallRules.h"
#include "CorvellaApp/Widgets/ElidedLabel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/Cleanup/CleanupText.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvella {

// The model is kept by reference, so it has to outlive this widget. The widgets are built once
// here; refresh() later changes their content, and refreshRows() replaces the rows alone.
UninstallReview::UninstallReview(UninstallModel& model, std::string homeDirectory,
                                 std::function<void(const std::string&)> reveal, QWidget* parent)
    : QWidget(parent), model_(model), home_(std::move(homeDirectory)), reveal_(std::move(reveal)) {
    setObjectName(QStringLiteral("uninstallReview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 12, 24, 12);
    header->setSpacing(12);
    icon_ = new QLabel(this);
    header->addWidget(icon_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // A long name is cut at its end and shows whole in its tooltip, so the buttons beside it stay.
    name_ = new ElidedLabel(this, Qt::ElideRight);
    name_->setObjectName(QStringLiteral("reviewName"));
    QFont headline = name_->font();
    headline.setBold(true);
    name_->setFont(headline);
    subtitle_ = new ElidedLabel(this);
    subtitle_->setObjectName(QStringLiteral("reviewSubtitle"));
    subtitle_->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(name_);
    titles->addWidget(subtitle_);
    header->addLayout(titles, 1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelReview"));
    header->addWidget(cancel);
    trash_ = new QPushButton(tr("Move to Trash…"), this);
    trash_->setObjectName(QStringLiteral("trashReview"));
    trash_->setDefault(true);
    header->addWidget(trash_);
    column->addLayout(header);

    warning_ = new QWidget(this);
    warning_->setObjectName(QStringLiteral("runningWarning"));
    auto* warningRow = new QHBoxLayout(warning_);
    warningRow->setContentsMargins(24, 0, 24, 10);
    warningText_ = new QLabel(warning_);
    warningText_->setObjectName(QStringLiteral("runningWarningText"));
    warningText_->setWordWrap(true);
    warningText_->setStyleSheet(QStringLiteral("color: #c93400;"));
    warningRow->addWidget(warningText_, 1);
    quit_ = new QPushButton(warning_);
    quit_->setObjectName(QStringLiteral("quitApp"));
    warningRow->addWidget(quit_);
    column->addWidget(warning_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);

    // The order in which the pages are added matters: refresh() picks them by number, 0 for the
    // spinner and 1 for the list.
    area_ = new QStackedWidget(this);
    auto* spinnerBox = new QWidget(area_);
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->addWidget(CleanupWidgets::makeSpinner(spinnerBox), 0, Qt::AlignCenter);
    area_->addWidget(spinnerBox);
    auto* scroll = new QScrollArea(area_);
    scroll->setObjectName(QStringLiteral("reviewList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget(scroll);
    rowsLayout_ = new QVBoxLayout(list_);
    rowsLayout_->setContentsMargins(0, 4, 0, 4);
    rowsLayout_->setSpacing(0);
    // This stretch stays last in the layout and takes the spare height, so a short list sits at
    // the top instead of spreading out.
    rowsLayout_->addStretch();
    scroll->setWidget(list_);
    area_->addWidget(scroll);
    column->addWidget(area_, 1);

    connect(cancel, &QPushButton::clicked, this, [this] { model_.clearUninstall(); });
    connect(trash_, &QPushButton::clicked, this, &UninstallReview::askToTrash);
    connect(quit_, &QPushButton::clicked, this, [this] { model_.quitUninstallApp(); });
    // These four signals have the same type, so one loop can connect them. They touch the header,
    // the warning, the button states or the page shown, which refresh() sets together.
    for (auto signal :
         {&UninstallModel::uninstallAppChanged, &UninstallModel::isFindingLeftoversChanged,
          &UninstallModel::uninstallAppIsRunningChanged, &UninstallModel::uninstallSelectionChanged})
        connect(&model_, signal, this, &UninstallReview::refresh);
    connect(&model_, &UninstallModel::uninstallItemsChanged, this, &UninstallReview::refreshRows);
    // The selection signal is connected twice: refresh() updates the Trash button, and this
    // connection updates the ticks. It doesn't lead to refreshRows(), which would delete a row
    // while that row's own toggled signal is still running.
    connect(&model_, &UninstallModel::uninstallSelectionChanged, this, &UninstallReview::refreshTicks);
    // Signals tell of later changes only, so the present state is read once here. refreshRows()
    // ends with refresh(), which fills the header too.
    refreshRows();
}

// Asks the model to look again whether the application runs. Nothing is set here: the warning and
// the Trash button follow through uninstallAppIsRunningChanged. Without a reviewed application
// there is nothing to look for.
void UninstallReview::applicationEnded() {
    if (model_.uninstallApp())
        model_.refreshUninstallAppIsRunning();
}

// Brings everything but the rows in line with the model. Without an application the old name and
// icon stay in place, but the warning is hidden.
void UninstallReview::refresh() {
    const auto& app = model_.uninstallApp();
    if (app) {
        const QString name = QString::fromStdString(app->name);
        const QFileInfo info(QString::fromStdString(app->path));
        // A removed application has no bundle left to take the icon from.
        const QIcon generic = QIcon::fromTheme(QStringLiteral("application-x-executable"), symbolIcon("macwindow"));
        const QString themed = UninstallRules::themeIconName(app->kind, app->bundleID);
        // The first match decides: a theme name given by the application's kind, then the icon of
        // the bundle on disk, then the generic one. The generic icon also stands in when the theme
        // lacks the named one.
        const QIcon icon = !themed.isEmpty()                   ? QIcon::fromTheme(themed, generic)
                           : !app->isRemoved && info.exists() ? QFileIconProvider().icon(info)
                                                               : generic;
        icon_->setPixmap(icon.pixmap(48, 48));
        name_->setText(name);
        subtitle_->setText(UninstallRules::subtitle(*app));
        warningText_->setText(QStringLiteral("⚠ ") +
                              tr("%1 is open. Quit it first, so it doesn't write its files back.").arg(name));
        quit_->setText(tr("Quit %1").arg(name));
    }
    warning_->setVisible(app && model_.uninstallAppIsRunning());
    // The button's state is worked out here alone, and askToTrash() reads it back from the button.
    trash_->setEnabled(UninstallRules::reviewTrashEnabled(!model_.uninstallSelection().empty(),
                                                          model_.isFindingLeftovers(),
                                                          model_.uninstallAppIsRunning()));
    area_->setCurrentIndex(model_.isFindingLeftovers() ? 0 : 1);
}

// Rebuilds the list from the model's items. Deleting a row also takes it out of the layout, so
// just the stretch is left and the new rows can count from 0.
void UninstallReview::refreshRows() {
    for (UninstallRow* row : rows_)
        delete row;
    rows_.clear();
    int index = 0;
    for (const auto& item : model_.uninstallItems()) {
        const QString shown = QString::fromStdString(CleanupText::tildePath(item.path, home_));
        auto* row = new UninstallRow(item.path, shown, 18, list_);
        // Swaps the two line styles, so that the path reads as the main text and the kind above it
        // as a small caption.
        row->useCaptionTitle();
        const auto kind = UninstallRules::kindLine(item);
        row->setTitle(kind.text, kind.isWarning);
        row->setDetail(shown);
        row->setSize(UninstallRules::bytes(item.bytes));
        row->setChecked(model_.uninstallSelection().contains(item.path));
        // The callbacks below live as long as the row, while `item` refers to the model's list, so
        // they take a copy of the path.
        const std::string path = item.path;
        connect(row, &UninstallRow::toggled, this, [this, path](bool on) {
            // The new selection is worked out from the model's selection at the time of the click,
            // not from the one present when the row was built.
            model_.setUninstallSelection(CleanupViewRules::ticked(model_.uninstallSelection(), path, on));
        });
        row->setReveal([this, path] {
            if (reveal_)
                reveal_(path);
        });
        // Rows go in before the stretch: three items take the places 0, 1 and 2, and the stretch
        // moves to 3.
        rowsLayout_->insertWidget(index++, row);
        rows_.push_back(row);
    }
    refresh();
}

// Copies the model's selection into the existing rows. UninstallRow::setChecked() emits no toggled
// signal, so this doesn't write the selection back to the model and start a loop.
void UninstallReview::refreshTicks() {
    for (UninstallRow* row : rows_)
        row->setChecked(model_.uninstallSelection().contains(row->path()));
}

// Asks for confirmation and hands the removal over as a callback. It does nothing while the button
// is disabled, so the conditions set in refresh() hold here as well.
void UninstallReview::askToTrash() {
    if (!trash_->isEnabled())
        return;
    const int count = static_cast<int>(model_.uninstallSelection().size());
    // A Flatpak app is uninstalled by Flatpak, not moved: say so rather than promise the Trash.
    const auto& app = model_.uninstallApp();
    // The Flatpak text is used when the application itself is ticked. With just its leftovers
    // ticked, the ordinary text about the Trash applies.
    const bool flatpak = app && app->kind == AppRemoval::AppKind::flatpak &&
                         model_.uninstallSelection().contains(app->path);
    // tr() fills in %n from the count and picks the plural form; the size then replaces %1.
    CleanupWidgets::confirm(
        this,
        tr("Move %n item(s), %1, to the Trash?", nullptr, count)
            .arg(UninstallRules::bytes(model_.selectedUninstallBytes())),
        flatpak ? tr("The app is uninstalled through Flatpak and can't be brought back from the Trash; what it "
                     "left stays recoverable there until you empty it. An app installed for every user asks "
                     "for the administrator first; refused, it stays, and so does what it left.")
                : tr("They stay recoverable from the Trash until you empty it. An app installed by another "
                     "user, in a folder you may not change, stays where it is, and so does what it left."),
        tr("Move to Trash"), [this] { model_.uninstallSelected(); });
}

} // namespace corvella
