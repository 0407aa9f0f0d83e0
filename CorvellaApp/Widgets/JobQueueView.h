#pragma once

#include "CorvellaApp/Widgets/JobQueueModel.h"
#include "CorvellaApp/Widgets/JobRowDelegate.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QHBoxLayout;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace corvella {

// The content of a job queue window, a fixed width: the list of jobs on top, as tall as its rows
// between a least and a most height (it scrolls past that), a line under it, what the window puts
// below the list, and a row of buttons at the bottom, the leading ones on the left. A feature
// turns its queue into `JobRow`s and shows them with `showRows`.
class JobQueueView : public QWidget {
    Q_OBJECT

public:
    struct Measures {
        int contentWidth = 460;
        int minimumListHeight = 60;
        int maximumListHeight = 320;
        JobRowDelegate::Look look;
    };
    // Makes the widget a row holds (JobRow::editor) as a child of `parent`.
    using EditorMaker = std::function<QWidget*(const JobRow& row, QWidget* parent)>;
    enum class Side { leading, trailing };

    // `listName` names the list, for the tests and the accessibility tree.
    JobQueueView(const Measures& measures, const QString& listName, QWidget* parent = nullptr);

    void setEditorMaker(EditorMaker maker);
    // Shows the queue's rows: rows that stay keep their places and their widgets. Unless only a
    // bar moved, the list takes the rows' height and the window its content's size.
    JobQueueModel::Change showRows(std::vector<JobRow> rows);

    const JobQueueModel& rows() const { return *model_; }
    QListView* list() const { return list_; }
    // The widget the row of job `id` holds; null when it holds none.
    QWidget* editor(std::uint64_t id) const;

    // A button in the bottom row, after the buttons on its side so far.
    QPushButton* addButton(const QString& objectName, Side side);
    // Puts `widget` under the list and its line, above the buttons.
    void addBelowList(QWidget* widget);
    // The list takes its rows' height, within its bounds, and the window its content's size.
    void fitList();

private:
    struct Editor {
        QString kind;
        QPointer<QWidget> widget;
    };
    void dropEditor(std::uint64_t id, const QPointer<QWidget>& widget);

    Measures measures_;
    JobQueueModel* model_ = nullptr;
    JobRowDelegate* delegate_ = nullptr;
    QListView* list_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    int leadingButtons_ = 0;
    EditorMaker editorMaker_;
    std::map<std::uint64_t, Editor> editors_;
};

} // namespace corvella
