/*
 * Builds the tab where the user picks applications to remove, and keeps it in step with the model.
 * The widgets hold no selection, query or sort of their own: a user's action goes to the model,
 * whose change signals lead back to `refresh` or `refreshRows`, which redraw from it. Settings
 * that come back from their source are written to the checkbox with its signals blocked, so they
 * do not return as the user's change. Applications leave this tab in two ways: ticked ones
 * together after a confirmation, or a single one handed to `prepareUninstall` by its row or a
 * drop.
 */
#include "CorvellaApp/Cleanup/Uninstall/UninstallChooser.h"

#include "CorvellaApp/Cleanup/CleanupViewRules.h"
#include "CorvellaApp/Cleanup/CleanupWidgets.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallModel.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallRow.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallRules.h"
#include "CorvellaApp/Shell/SettingsSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvella {

namespace {

// The values are the indexes of the pages in `area_`, so the pages must be inserted in this order,
// from 0 up.
enum Page { spinnerPage, emptyPage, listPage };

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}

} // namespace

// `settings` may be null, which hides the notice checkbox, and `reveal` may be empty, which is
// checked when a row calls it. The first refreshes come last because they write to the widgets
// created before them.
UninstallChooser::UninstallChooser(UninstallModel& model, SettingsSource* settings,
                                   std::function<void(const std::string&)> reveal, QWidget* parent)
    : QWidget(parent), model_(model), settings_(settings), reveal_(std::move(reveal)) {
    setObjectName(QStringLiteral("uninstallChooser"));
    // Without this Qt delivers no drag or drop events to the widget.
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(24, 10, 24, 10);
    top->setSpacing(10);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("appSearch"));
    search_->setPlaceholderText(tr("Search Apps"));
    search_->setMaximumWidth(220);
    search_->setClearButtonEnabled(true);
    top->addWidget(search_);
    top->addWidget(new QLabel(tr("Sort by"), this));
    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("appSort"));
    sort_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each entry carries its sort value as data, so the model and the combo box agree by value and
    // not by position in the list.
    for (const auto& choice : UninstallRules::sortChoices)
        sort_->addItem(tr(choice.title), static_cast<int>(choice.sort));
    top->addWidget(sort_);
    top->addStretch();
    auto* more = new QToolButton(this);
    more->setObjectName(QStringLiteral("moreMenu"));
    more->setText(tr("More"));
    more->setPopupMode(QToolButton::InstantPopup);
    // `setMenu` does not take ownership, so the button is made the menu's parent to have it
    // deleted along with it.
    auto* menu = new QMenu(more);
    menu->addAction(tr("Choose App…"), this, [this] { model_.chooseAppToUninstall(); })
        ->setObjectName(QStringLiteral("chooseApp"));
    menu->addAction(tr("Find Files Left by Removed Apps"), this, [this] { model_.findOrphans(); })
        ->setObjectName(QStringLiteral("findOrphans"));
    more->setMenu(menu);
    top->addWidget(more);
    // The button has no text yet; `refresh` gives it a title that depends on the number of ticked
    // applications.
    batch_ = new QPushButton(this);
    batch_->setObjectName(QStringLiteral("uninstallApps"));
    batch_->setDefault(true);
    top->addWidget(batch_);
    column->addLayout(top);

    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("uninstallRefusal"));
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet(QStringLiteral("color: #c93400; margin: 0 24px 8px 24px;"));
    column->addWidget(refusal_);
    column->addWidget(divider(this));

    area_ = new QStackedWidget(this);
    area_->setObjectName(QStringLiteral("appsArea"));
    auto* spinnerBox = new QWidget(area_);
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->addWidget(CleanupWidgets::makeSpinner(spinnerBox), 0, Qt::AlignCenter);
    area_->insertWidget(spinnerPage, spinnerBox);
    area_->insertWidget(emptyPage,
                        CleanupWidgets::makePlaceholder(
                            "circle.dashed", tr("No Apps to Remove"),
                            tr("Apps in Applications that aren't part of the system show here."), area_));
    auto* scroll = new QScrollArea(area_);
    scroll->setObjectName(QStringLiteral("appsList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget(scroll);
    rowsLayout_ = new QVBoxLayout(list_);
    rowsLayout_->setContentsMargins(0, 4, 0, 4);
    rowsLayout_->setSpacing(0);
    // The stretch takes the height left over and keeps a short list at the top. Rows are inserted
    // before it, never appended after it.
    rowsLayout_->addStretch();
    scroll->setWidget(list_);
    area_->insertWidget(listPage, scroll);
    // The factor 1 gives the spare height to this area, while the bars above and below keep their
    // own.
    column->addWidget(area_, 1);
    column->addWidget(divider(this));

    // The hint over the removal notice's checkbox, each as wide as the tab: side by side, the longer
    // languages left neither room enough.
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(24, 8, 24, 8);
    bottom->setSpacing(6);
    auto* hint = new QLabel(tr("Drop an app from anywhere here to review it. Apps that are part of the system "
                               "aren't listed."),
                            this);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    QFont caption = hint->font();
    // The caption is 85% of the label's size: 10 pt becomes 8.5 pt.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    hint->setFont(caption);
    bottom->addWidget(hint);
    alerts_ = new QCheckBox(tr("Notify me when a removed app leaves files behind"), this);
    alerts_->setObjectName(QStringLiteral("removedAppAlerts"));
    alerts_->setFont(caption);
    alerts_->setVisible(settings_ != nullptr);
    bottom->addWidget(alerts_);
    column->addLayout(bottom);

    // `textChanged` also fires when code sets the text, which is why `refresh` blocks the field's
    // signals while it writes to it.
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_.setAppQuery(text.toStdString()); });
    // `activated` reports only choices made by the user, so setting the index in `refresh` does
    // not come back here.
    connect(sort_, &QComboBox::activated, this, [this](int index) {
        model_.setAppSort(static_cast<UninstallModel::AppSort>(sort_->itemData(index).toInt()));
    });
    connect(batch_, &QPushButton::clicked, this, &UninstallChooser::askToUninstall);
    // The comparison keeps a value the settings already hold from being written again.
    connect(alerts_, &QCheckBox::toggled, this, [this](bool on) {
        if (settings_ && settings_->settings().removedAppAlerts != on)
            settings_->update([on](AppSettings& s) { s.removedAppAlerts = on; });
    });
    if (settings_)
        connect(settings_, &SettingsSource::settingsChanged, this, &UninstallChooser::refreshAlerts);
    // These signals touch the bars and the page shown. The second group can change the rows too,
    // and `refreshRows` ends in `refresh`, so a signal found only there still updates the button.
    for (auto signal : {&UninstallModel::isLoadingAppsChanged, &UninstallModel::isUninstallingAppsChanged,
                        &UninstallModel::appQueryChanged, &UninstallModel::appSortChanged,
                        &UninstallModel::uninstallRefusalChanged})
        connect(&model_, signal, this, &UninstallChooser::refresh);
    for (auto signal : {&UninstallModel::installedAppsChanged, &UninstallModel::appQueryChanged,
                        &UninstallModel::appSortChanged, &UninstallModel::appSelectionChanged})
        connect(&model_, signal, this, &UninstallChooser::refreshRows);
    // The drop outline lies over everything else and lets every click through.
    outline_ = new QWidget(this);
    outline_->setObjectName(QStringLiteral("dropOutline"));
    outline_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The outline is painted from `eventFilter`, which spares a widget class of its own.
    outline_->installEventFilter(this);
    outline_->hide();

    refreshAlerts();
    refreshRows();
    refresh();
}

// The list is asked for at each show event and not in the constructor, so a chooser that is never
// shown asks for nothing.
void UninstallChooser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.loadInstalledApps();
}

void UninstallChooser::refresh() {
    // Text that already matches is left alone: while the user types, setting it again would move
    // the cursor to the end.
    if (search_->text().toStdString() != model_.appQuery()) {
        const QSignalBlocker blocker(search_);
        search_->setText(QString::fromStdString(model_.appQuery()));
    }
    {
        const QSignalBlocker blocker(sort_);
        sort_->setCurrentIndex(sort_->findData(static_cast<int>(model_.appSort())));
    }
    const int ticked = static_cast<int>(model_.appSelection().size());
    batch_->setText(UninstallRules::batchTitle(ticked));
    batch_->setEnabled(UninstallRules::batchEnabled(ticked, model_.isUninstallingApps()));
    refusal_->setVisible(model_.uninstallRefusal().has_value());
    refusal_->setText(model_.uninstallRefusal() ? QStringLiteral("⚠ ") + QString::fromStdString(*model_.uninstallRefusal())
                                                : QString());
    // The choice rests on all installed applications, not the shown ones: a search without a match
    // leaves an empty list, not the message that there is nothing to remove. The spinner appears
    // only while there is nothing to list, so loading again does not hide rows already there.
    if (model_.installedApps().empty())
        area_->setCurrentIndex(model_.isLoadingApps() ? spinnerPage : emptyPage);
    else
        area_->setCurrentIndex(listPage);
}

// Rows are rebuilt only when the paths or their order change; otherwise the existing ones are
// updated in place. With A and B shown, a new size for B only changes its texts, but an order of
// B, A deletes both rows and makes new ones.
void UninstallChooser::refreshRows() {
    const auto shown = model_.shownApps();
    std::vector<std::string> paths;
    for (const auto& app : shown)
        paths.push_back(app.path);
    if (paths != shownPaths_) {
        // Another set or order of rows: build them again.
        for (auto& [path, row] : rows_)
            delete row;
        rows_.clear();
        shownPaths_ = paths;
        int index = 0;
        for (const auto& app : shown) {
            auto* row = new UninstallRow(app.path, QString::fromStdString(app.name), 28, list_,
                                         UninstallRules::themeIconName(app.kind, app.bundleID));
            // The callbacks outlive `shown`, which ends with this method, so they hold a copy of
            // the path and not a reference to the application.
            const std::string path = app.path;
            connect(row, &UninstallRow::toggled, this, [this, path](bool on) {
                model_.setAppSelection(CleanupViewRules::ticked(model_.appSelection(), path, on));
            });
            row->setOpener(tr("Review what it left"), tr("Review what %1 left").arg(QString::fromStdString(app.name)),
                           [this, path] { model_.prepareUninstall(path); });
            row->setReveal([this, path] {
                if (reveal_)
                    reveal_(path);
            });
            rowsLayout_->insertWidget(index++, row);
            rows_.emplace(path, row);
        }
    }
    // Here `rows_` has a row for each shown path, whether just built or kept, so `at` finds it.
    for (const auto& app : shown) {
        UninstallRow* row = rows_.at(app.path);
        row->setChecked(model_.appSelection().contains(app.path));
        row->setTitle(UninstallRules::nameLine(app));
        row->setDetail(UninstallRules::detailLine(app));
        row->setSize(UninstallRules::sizeText(app), UninstallRules::sizeTooltip(app));
    }
    // `installedAppsChanged` and `appSelectionChanged` reach only this method; without this call
    // the button would keep its old count and the area its old page.
    refresh();
}

void UninstallChooser::refreshAlerts() {
    if (!settings_)
        return;
    const QSignalBlocker blocker(alerts_);
    alerts_->setChecked(settings_->settings().removedAppAlerts);
}

// The state is checked again here before asking. The question's wording follows the count, the
// bytes selected and whether a Flatpak app is among the ticked ones.
void UninstallChooser::askToUninstall() {
    const int count = static_cast<int>(model_.appSelection().size());
    if (!UninstallRules::batchEnabled(count, model_.isUninstallingApps()))
        return;
    // A Flatpak app is uninstalled by Flatpak, not moved: say so rather than promise the Trash.
    const auto& apps = model_.installedApps();
    // The search runs over all installed applications, so a ticked Flatpak app that is not among
    // the shown ones still changes the text.
    const bool flatpaks = std::any_of(apps.begin(), apps.end(), [this](const AppUninstaller::InstalledApp& app) {
        return app.kind == AppRemoval::AppKind::flatpak && model_.appSelection().contains(app.path);
    });
    CleanupWidgets::confirm(this,
                            tr("Move %n app(s) and what they left, %1, to the Trash?", nullptr, count)
                                .arg(UninstallRules::bytes(model_.selectedAppsBytes())),
                            flatpaks ? tr("Apps that are open are skipped. Files matched only by an app's name stay: "
                                          "open the app's details to review them. Flatpak apps are uninstalled "
                                          "through Flatpak and can't be brought back from the Trash; everything "
                                          "else stays recoverable there until you empty it.")
                                     : tr("Apps that are open are skipped. Files matched only by an app's name stay: "
                                          "open the app's details to review them. Everything stays recoverable from "
                                          "the Trash until you empty it."),
                            tr("Move to Trash"), [this] { model_.uninstallSelectedApps(); });
}

// Entering turns the outline on; leaving and dropping both turn it off, since a drag that ends in
// a drop brings no leave event. Raising it puts it above its sibling widgets.
void UninstallChooser::setDropTargeted(bool targeted) {
    if (targeted == dropTargeted_)
        return;
    dropTargeted_ = targeted;
    outline_->setVisible(targeted);
    outline_->raise();
}

// Anything with URLs is accepted at this point, because a drop can only follow an accepted enter.
// Whether it is something to review is decided in `dropEvent`.
void UninstallChooser::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setDropTargeted(true);
}

void UninstallChooser::dragLeaveEvent(QDragLeaveEvent* event) {
    QWidget::dragLeaveEvent(event);
    setDropTargeted(false);
}

void UninstallChooser::dropEvent(QDropEvent* event) {
    // The outline goes first, so it disappears for a refused drop as well.
    setDropTargeted(false);
    const auto path = UninstallRules::acceptsDrop(event->mimeData()->urls());
    if (!path) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    model_.prepareUninstall(*path);
}

// The outline belongs to no layout, so its size has to follow the widget's by hand.
void UninstallChooser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    outline_->setGeometry(rect());
}

// Takes over painting for the outline alone; returning true keeps its own paint handler from
// running. Other events take the usual way.
bool UninstallChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched != outline_ || event->type() != QEvent::Paint)
        return QWidget::eventFilter(watched, event);
    QPainter painter(outline_);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({3, 3}); // in pen widths: 6 on, 6 off
    painter.setPen(pen);
    QPainterPath outline;
    // The pen is 2 wide and centred on the path, so an inset of 9 leaves 8 clear at the edge. In a
    // widget of 400 by 300 the path measures 382 by 282.
    outline.addRoundedRect(QRectF(rect()).adjusted(9, 9, -9, -9), 12, 12);
    painter.drawPath(outline);
    return true;
}

} // namespace corvella
