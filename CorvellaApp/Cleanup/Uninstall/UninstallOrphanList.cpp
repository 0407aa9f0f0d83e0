/*
 * Draws the leftovers from the model and sends clicks back to it; the groups, the ticks and the
 * searching flag all live in the model. A click on a row becomes a new selection there, and the
 * model's signal brings it back to the check boxes. The refresh methods form a chain: new groups
 * rebuild the rows, then the ticks are set, then the button and the page. Each signal enters the
 * chain at the first step it affects.
 */
#include "CorvellaApp/Cleanup/Uninstall/UninstallOrphanList.h"

#include "CorvellaApp/Cleanup/CleanupViewRules.h"
#include "CorvellaApp/Cleanup/CleanupWidgets.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallModel.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallRow.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallRules.h"
#include "CorvellaApp/Widgets/ElidedLabel.h"
#include "CorvellaCore/Cleanup/CleanupText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvella {

namespace {

// The values double as page indexes of area_, so the constructor has to insert the pages in this
// order.
enum Page { spinnerPage, groupsPage, emptyPage };

} // namespace

// The model is held by reference and must outlive this widget. The button, the stack and the list
// layout have to exist before the closing refreshGroups(), which runs down the chain and touches
// all three.
UninstallOrphanList::UninstallOrphanList(UninstallModel& model, std::string homeDirectory,
                                         std::function<void(const std::string&)> reveal, QWidget* parent)
    : QWidget(parent), model_(model), home_(std::move(homeDirectory)), reveal_(std::move(reveal)) {
    setObjectName(QStringLiteral("uninstallOrphans"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 12, 24, 12);
    header->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(tr("Files Left by Removed Apps"), this);
    title->setWordWrap(true);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    titles->addWidget(title);
    auto* caption = new QLabel(tr("Named after apps that are no longer on this computer. Some can belong to a "
                                  "command-line tool or a helper that isn't an app, so nothing is ticked: tick only "
                                  "what you recognize."),
                               this);
    caption->setWordWrap(true);
    caption->setForegroundRole(QPalette::PlaceholderText);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    caption->setFont(small);
    titles->addWidget(caption);
    header->addLayout(titles, 1);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("orphansDone"));
    header->addWidget(done, 0, Qt::AlignTop);
    trash_ = new QPushButton(tr("Move to Trash…"), this);
    trash_->setObjectName(QStringLiteral("trashOrphans"));
    trash_->setDefault(true);
    header->addWidget(trash_, 0, Qt::AlignTop);
    column->addLayout(header);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);

    area_ = new QStackedWidget(this);
    area_->setObjectName(QStringLiteral("orphansArea"));
    auto* spinnerBox = new QWidget(area_);
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->addWidget(CleanupWidgets::makeSpinner(spinnerBox), 0, Qt::AlignCenter);
    area_->insertWidget(spinnerPage, spinnerBox);
    auto* scroll = new QScrollArea(area_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget(scroll);
    groupsLayout_ = new QVBoxLayout(list_);
    groupsLayout_->setContentsMargins(0, 4, 0, 4);
    groupsLayout_->setSpacing(0);
    // Stays the last entry of the layout: refreshGroups() inserts above it, and it pushes a short
    // list to the top.
    groupsLayout_->addStretch();
    scroll->setWidget(list_);
    area_->insertWidget(groupsPage, scroll);
    area_->insertWidget(emptyPage, CleanupWidgets::makePlaceholder(
                                       "checkmark.circle", tr("Nothing Left Behind"),
                                       tr("No data, settings or caches are named after an app that is gone."), area_));
    column->addWidget(area_, 1);

    // No value, rather than an empty list, is what closes the view. The ticks go too, so that no
    // path stays selected without a row to show it.
    connect(done, &QPushButton::clicked, this, [this] {
        model_.setOrphanGroups(std::nullopt);
        model_.setOrphanSelection({});
    });
    connect(trash_, &QPushButton::clicked, this, &UninstallOrphanList::askToTrash);
    connect(&model_, &UninstallModel::isFindingOrphansChanged, this, &UninstallOrphanList::refresh);
    connect(&model_, &UninstallModel::orphanGroupsChanged, this, &UninstallOrphanList::refreshGroups);
    connect(&model_, &UninstallModel::orphanSelectionChanged, this, &UninstallOrphanList::refreshTicks);
    // Signals report only later changes, so what the model holds already is drawn here.
    refreshGroups();
}

// The last step of the chain. A running search wins over groups still held: searching with three
// groups shows the spinner, the same three afterwards show the list, and an empty or absent list
// shows the placeholder.
void UninstallOrphanList::refresh() {
    trash_->setEnabled(
        UninstallRules::orphanTrashEnabled(!model_.orphanSelection().empty(), model_.isFindingOrphans()));
    const bool hasGroups = model_.orphanGroups() && !model_.orphanGroups()->empty();
    area_->setCurrentIndex(model_.isFindingOrphans() ? spinnerPage : hasGroups ? groupsPage : emptyPage);
}

// Rebuilds everything instead of comparing old and new. The widgets are deleted at once, so a
// row's own handler must not replace the groups; ticking changes only the selection, which leaves
// the rows in place. Deleting a widget also takes it out of the layout, so inserting can start at
// 0 again.
void UninstallOrphanList::refreshGroups() {
    for (QWidget* widget : groupWidgets_)
        delete widget;
    groupWidgets_.clear();
    // These point to widgets just deleted through groupWidgets_, so they must go before anything
    // walks the rows.
    rows_.clear();
    int index = 0;
    // Keeps headings and rows in order above the stretch: a group with two items takes places 0 to
    // 2, and the next heading gets 3.
    const auto add = [&](QWidget* widget) {
        groupsLayout_->insertWidget(index++, widget);
        groupWidgets_.push_back(widget);
    };
    if (model_.orphanGroups()) {
        for (const auto& group : *model_.orphanGroups()) {
            auto* heading = new QWidget(list_);
            heading->setObjectName(QStringLiteral("orphanGroup"));
            auto* headingRow = new QHBoxLayout(heading);
            headingRow->setContentsMargins(24, 10, 24, 4);
            // The identifier is cut in its middle where it is too long, the note below it wraps, and
            // the size stays in view beside them.
            auto* names = new QVBoxLayout;
            names->setSpacing(2);
            auto* id = new ElidedLabel(heading);
            id->setText(QString::fromStdString(group.bundleID));
            QFont bold = id->font();
            bold.setBold(true);
            id->setFont(bold);
            names->addWidget(id);
            if (const QString note = UninstallRules::vendorNote(group.vendorApp); !note.isEmpty()) {
                auto* vendor = new QLabel(note, heading);
                vendor->setObjectName(QStringLiteral("vendorNote"));
                vendor->setWordWrap(true);
                vendor->setStyleSheet(QStringLiteral("color: #c93400;"));
                names->addWidget(vendor);
            }
            headingRow->addLayout(names, 1);
            headingRow->addWidget(new QLabel(UninstallRules::bytes(group.totalBytes()), heading), 0, Qt::AlignTop);
            add(heading);
            for (const auto& item : group.items) {
                // The shortened path is for display only; ticks and reveal use the full one.
                const QString shown = QString::fromStdString(CleanupText::tildePath(item.path, home_));
                auto* row = new UninstallRow(item.path, shown, 18, list_);
                row->setTitle(shown);
                row->setDetail({});
                row->setSize(UninstallRules::bytes(item.bytes));
                // Copied for the handlers below, because item belongs to the model's list, which
                // can be replaced while the row exists.
                const std::string path = item.path;
                connect(row, &UninstallRow::toggled, this, [this, path](bool on) {
                    model_.setOrphanSelection(CleanupViewRules::ticked(model_.orphanSelection(), path, on));
                });
                row->setReveal([this, path] {
                    if (reveal_)
                        reveal_(path);
                });
                add(row);
                rows_.push_back(row);
            }
        }
    }
    refreshTicks();
}

// Matches rows to the selection by full path: with a and c selected and rows for a and b, only a
// is ticked.
void UninstallOrphanList::refreshTicks() {
    for (UninstallRow* row : rows_)
        row->setChecked(model_.orphanSelection().contains(row->path()));
    refresh();
}

// Relies on the button state that refresh() last set, so the rule for when trashing is allowed
// stays in one place.
void UninstallOrphanList::askToTrash() {
    if (!trash_->isEnabled())
        return;
    // The number fills %n and picks the plural form; the size then goes into %1. Both serve the
    // question only, as the confirmed action passes no paths and the model works from its own
    // selection.
    const int count = static_cast<int>(model_.orphanSelection().size());
    CleanupWidgets::confirm(this,
                            tr("Move %n item(s), %1, to the Trash?", nullptr, count)
                                .arg(UninstallRules::bytes(model_.selectedOrphanBytes())),
                            tr("They stay recoverable from the Trash until you empty it."), tr("Move to Trash"),
                            [this] { model_.trashSelectedOrphans(); });
}

} // namespace corvella
