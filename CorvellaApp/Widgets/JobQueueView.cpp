/*
 * Shows a job list above a row of buttons and keeps the widgets that some rows hold in step with
 * it. `showRows` drops the widgets that no longer fit, hands the rows to the model, makes the
 * missing widgets through the editor maker and then fits the list's height. `editors_` remembers,
 * by job id, the widget and the kind it was made for, so a row keeps its widget while other rows
 * come and go.
 */
#include "CorvellaApp/Widgets/JobQueueView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace corvella {

namespace {

constexpr int padding = 16;

// The list with room above its first row and below its last, on the window's own background.
class JobList final : public QListView {
public:
    JobList(int margin, QWidget* parent) : QListView(parent), margin_(margin) {
        // These margins lie outside the viewport, so they stay in place while the rows scroll.
        setViewportMargins(0, margin, 0, margin);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        setResizeMode(QListView::Adjust);
        setMouseTracking(false);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
    }

    int margin() const { return margin_; }

private:
    int margin_;
};

} // namespace

JobQueueView::JobQueueView(const Measures& measures, const QString& listName, QWidget* parent)
    : QWidget(parent), measures_(measures) {
    setFixedWidth(measures_.contentWidth);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    model_ = new JobQueueModel(this);
    delegate_ = new JobRowDelegate(measures_.look, this);
    // Each row already has half a gap above it: with a gap of 10 the margin is 11, and 11 + 5
    // gives the 16 of `padding`.
    list_ = new JobList(std::max(0, padding - measures_.look.rowGap / 2), this);
    list_->setObjectName(listName);
    list_->setFixedWidth(measures_.contentWidth);
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    layout_->addWidget(list_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout_->addWidget(divider);

    buttons_ = new QHBoxLayout;
    buttons_->setContentsMargins(padding, padding, padding, padding);
    // The stretch parts the two sides: leading buttons go in before it, trailing ones after it.
    buttons_->addStretch(1);
    layout_->addLayout(buttons_);
    fitList();
}

void JobQueueView::setEditorMaker(EditorMaker maker) {
    editorMaker_ = std::move(maker);
}

QPushButton* JobQueueView::addButton(const QString& objectName, Side side) {
    auto* button = new QPushButton(this);
    button->setObjectName(objectName);
    if (side == Side::leading)
        buttons_->insertWidget(leadingButtons_++, button);
    else
        buttons_->addWidget(button);
    return button;
}

void JobQueueView::addBelowList(QWidget* widget) {
    // Above the buttons' row, the layout's last item.
    layout_->insertWidget(layout_->count() - 1, widget);
}

QWidget* JobQueueView::editor(std::uint64_t id) const {
    const auto found = editors_.find(id);
    // Null too when the widget was destroyed elsewhere, since the `QPointer` clears itself.
    return found == editors_.end() ? nullptr : found->second.widget.data();
}

// `widget` may refer into `editors_`, so the caller erases the entry only after this returns.
void JobQueueView::dropEditor(std::uint64_t id, const QPointer<QWidget>& widget) {
    const int row = model_->rowOf(id);
    // The view gives up the widget only if this row still holds it; after a reset it may not.
    if (row >= 0 && widget && list_->indexWidget(model_->index(row)) == widget)
        list_->setIndexWidget(model_->index(row), nullptr);
    if (widget) {
        // It may be answering now (its button pressed): out of sight and out of the window at
        // once, destroyed once that is over.
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
}

JobQueueModel::Change JobQueueView::showRows(std::vector<JobRow> rows) {
    // The widgets of rows that go, or that now hold another one, go first.
    for (auto it = editors_.begin(); it != editors_.end();) {
        const auto wanted =
            std::find_if(rows.begin(), rows.end(), [&](const JobRow& row) { return row.id == it->first; });
        // An entry whose widget was destroyed elsewhere fails this test as well, and so the row
        // gets a new one below.
        if (wanted != rows.end() && wanted->editor == it->second.kind && it->second.widget) {
            ++it;
            continue;
        }
        // Done before `setRows`, while the model can still find the row by its id.
        dropEditor(it->first, it->second.widget);
        it = editors_.erase(it);
    }
    // `rows` is moved from here; the loop below reads the rows back from the model.
    JobQueueModel::Change change = model_->setRows(std::move(rows));
    for (int i = 0; i < model_->rowCount(); ++i) {
        const JobRow& row = *model_->row(i);
        const QModelIndex index = model_->index(i);
        auto found = editors_.find(row.id);
        // A list made again (never for a queue, whose rows keep their order) lets its widgets go.
        if (found != editors_.end() && list_->indexWidget(index) != found->second.widget) {
            dropEditor(row.id, found->second.widget);
            editors_.erase(found);
            found = editors_.end();
        }
        if (row.editor.isEmpty() || found != editors_.end() || !editorMaker_)
            continue;
        QWidget* widget = editorMaker_(row, list_->viewport());
        editors_[row.id] = Editor{.kind = row.editor, .widget = widget};
        list_->setIndexWidget(index, widget);
        // A new widget can change the row's height even when the model saw no change, so the list
        // must be fitted.
        change = JobQueueModel::Change::rows;
    }
    // A moved bar leaves the heights alone, so frequent progress updates skip the layout. `none`
    // still goes through it.
    if (change != JobQueueModel::Change::progress)
        fitList();
    return change;
}

void JobQueueView::fitList() {
    // The cast holds because the constructor makes `list_` a `JobList` and nothing else sets it.
    const int margin = static_cast<JobList*>(list_)->margin();
    int wanted = 2 * margin;
    for (int i = 0; i < model_->rowCount(); ++i)
        wanted += list_->sizeHintForRow(i);
    // With margin 11 and the default bounds, three rows of 34 give 22 + 102 = 124; ten give 362,
    // cut to 320, and the list scrolls. An empty list takes the minimum.
    list_->setFixedHeight(std::clamp(wanted, measures_.minimumListHeight, measures_.maximumListHeight));
    // The rows' heights may have changed where they stand (a note more, a widget less).
    list_->doItemsLayout();
    adjustSize();
    // When the view is itself the window, the call above has already sized it.
    if (window() != this)
        window()->adjustSize();
}

} // namespace corvella
