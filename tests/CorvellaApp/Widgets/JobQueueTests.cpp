#include "CorvellaApp/Widgets/JobQueueModel.h"
#include "CorvellaApp/Widgets/JobQueueView.h"
#include "CorvellaApp/Widgets/JobRowDelegate.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace corvella {
namespace {

JobRow::Note quiet(const QString& text) {
    JobRow::Note note;
    note.text = text;
    return note;
}

JobRow job(std::uint64_t id, const QString& note = QStringLiteral("Waiting")) {
    JobRow row;
    row.id = id;
    row.title = QStringLiteral("file%1.zip").arg(id);
    row.file = QStringLiteral("/a/file%1.zip").arg(id);
    row.notes = {quiet(note)};
    return row;
}

JobRow working(std::uint64_t id, double progress) {
    JobRow row = job(id);
    row.notes.clear();
    row.progress = progress;
    return row;
}

std::vector<std::uint64_t> ids(const JobQueueModel& model) {
    std::vector<std::uint64_t> shown;
    for (int i = 0; i < model.rowCount(); ++i)
        shown.push_back(model.index(i).data(JobQueueModel::idRole).toULongLong());
    return shown;
}

// The rows follow the queue one change at a time: a row that goes is taken out alone, a new one
// is put in where it stands, a changed row is told as changed in its place, and nothing else is
// touched, so a view keeps every other row (and the widget it holds) as it was.
TEST(JobQueueModelTest, RowsFollowTheQueueInPlace) {
    using Change = JobQueueModel::Change;
    struct Case {
        const char* what;
        std::vector<JobRow> before;
        std::vector<JobRow> after;
        Change change;
        // What the views are told: rows taken out, rows put in, rows changed (by their rows
        // then), and whether the list was made again.
        std::vector<int> removed, inserted, changed;
        bool reset = false;
    };
    const std::vector<Case> cases = {
        {"the same rows", {job(1), job(2)}, {job(1), job(2)}, Change::none, {}, {}, {}},
        {"a row in the middle leaves", {job(1), job(2), job(3)}, {job(1), job(3)}, Change::rows, {1}, {}, {}},
        {"rows come at the end and between", {job(1), job(3)}, {job(1), job(2), job(3), job(4)}, Change::rows,
         {}, {1, 3}, {}},
        {"the first row leaves as one comes", {job(1), job(2)}, {job(2), job(3)}, Change::rows, {0}, {1}, {}},
        {"a bar moves", {working(1, 0.2), job(2)}, {working(1, 0.5), job(2)}, Change::progress, {}, {}, {0}},
        {"a row ends", {working(1, 0.9), job(2)}, {job(1, "Done"), job(2)}, Change::rows, {}, {}, {0}},
        {"a note changes as a bar moves", {job(1), working(2, 0.1)}, {job(1, "Stopped"), working(2, 0.2)},
         Change::rows, {}, {}, {0, 1}},
        {"the queue empties", {job(1), job(2)}, {}, Change::rows, {1, 0}, {}, {}},
        {"rows change places", {job(1), job(2), job(3)}, {job(3), job(1), job(2)}, Change::rows, {}, {}, {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JobQueueModel model;
        model.setRows(c.before);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        EXPECT_EQ(model.setRows(c.after), c.change);

        const auto firstRows = [](const QSignalSpy& spy, int argument) {
            std::vector<int> rows;
            for (const QList<QVariant>& signal : spy)
                rows.push_back(argument == 0 ? signal.at(0).toModelIndex().row() : signal.at(argument).toInt());
            return rows;
        };
        EXPECT_EQ(firstRows(removed, 1), c.removed);
        EXPECT_EQ(firstRows(inserted, 1), c.inserted);
        EXPECT_EQ(firstRows(changed, 0), c.changed);
        EXPECT_EQ(reset.size(), c.reset ? 1 : 0);
        std::vector<std::uint64_t> wanted;
        for (const JobRow& row : c.after)
            wanted.push_back(row.id);
        EXPECT_EQ(ids(model), wanted);
        for (int i = 0; i < model.rowCount(); ++i)
            EXPECT_EQ(*model.row(i), c.after[static_cast<std::size_t>(i)]);
    }
}

TEST(JobQueueModelTest, ShowsTheBarInStepsAndTheNotesTexts) {
    JobQueueModel model;
    JobRow done = job(7, QStringLiteral("photo.webp"));
    done.notes.push_back(quiet(QStringLiteral("Some files are damaged.")));
    model.setRows({working(3, 0.5004), done, working(9, 1.7)});
    EXPECT_EQ(model.index(0).data(JobQueueModel::progressRole).toInt(), 500);
    EXPECT_FALSE(model.index(1).data(JobQueueModel::progressRole).isValid());
    EXPECT_EQ(model.index(2).data(JobQueueModel::progressRole).toInt(), JobQueueModel::progressSteps);
    EXPECT_EQ(model.index(1).data(JobQueueModel::notesRole).toStringList(),
              (QStringList{"photo.webp", "Some files are damaged."}));
    EXPECT_EQ(model.index(1).data(Qt::DisplayRole).toString(), "file7.zip");
    EXPECT_EQ(model.rowOf(9), 2);
    EXPECT_EQ(model.rowOf(4), -1);
    EXPECT_EQ(model.row(3), nullptr);
}

// The parts of a row stand one under the other beside the icon: the bar no wider than the look
// allows, the widget's room as tall as the widget, a long note over as many lines as it takes
// up to the look's limit, and the row as tall as all of it.
TEST(JobRowDelegateTest, LaysTheRowOutUnderTheName) {
    const QFont font = QApplication::font();
    const QStyle& style = *QApplication::style();
    JobRowDelegate::Look look;
    look.progressWidth = 200;
    const int width = 460;

    JobRow row = working(1, 0.3);
    row.editor = QStringLiteral("password");
    row.notes = {quiet(QStringLiteral("short"))};
    row.notes[0].symbol = QStringLiteral("checkmark.circle.fill");
    const JobRowDelegate::Layout layout = JobRowDelegate::layOut(row, look, font, style, width, 50);
    EXPECT_EQ(layout.title.left(), layout.icon.right() + 1 + look.iconGap);
    EXPECT_EQ(layout.title.right(), width - look.padding - 1);
    EXPECT_EQ(layout.progress.width(), 200);
    EXPECT_GT(layout.progress.top(), layout.title.bottom());
    EXPECT_GT(layout.editor.top(), layout.progress.bottom());
    EXPECT_EQ(layout.editor.height(), 50);
    ASSERT_EQ(layout.notes.size(), 1u);
    EXPECT_GT(layout.notes[0].top(), layout.editor.bottom());
    EXPECT_GT(layout.notes[0].left(), layout.noteSymbols[0].right());
    EXPECT_GE(layout.height, layout.notes[0].bottom() + 1);

    // A failure's long text wraps; the row grows with it, up to the look's most lines.
    const QString longText = QString("The archive couldn't be extracted. ").repeated(8);
    JobRow failed = job(2, longText);
    failed.notes[0].wraps = true;
    const int oneLine = JobRowDelegate::layOut(job(2), look, font, style, width, 0).height;
    const int wrapped = JobRowDelegate::layOut(failed, look, font, style, width, 0).height;
    EXPECT_GT(wrapped, oneLine + QFontMetrics(font).lineSpacing());
    look.noteLines = 2;
    const JobRowDelegate::Layout capped = JobRowDelegate::layOut(failed, look, font, style, width, 0);
    EXPECT_LE(capped.notes[0].height(), 2 * QFontMetrics(font).lineSpacing() + 2);
    EXPECT_LT(capped.height, wrapped);
}

// The widget a row holds stays, with what was typed into it, while the other rows come, go and
// change; it is made again when the row wants another one, and goes with its row at once.
TEST(JobQueueViewTest, ARowKeepsItsWidgetUntilItWantsAnotherOrLeaves) {
    JobQueueView view(JobQueueView::Measures{}, QStringLiteral("jobs"));
    int made = 0;
    view.setEditorMaker([&made](const JobRow& row, QWidget* parent) {
        ++made;
        auto* entry = new QLineEdit(parent);
        entry->setObjectName(QStringLiteral("entry") + row.editor);
        return entry;
    });
    view.show();
    JobRow asking = job(2);
    asking.editor = QStringLiteral("first");
    view.showRows({job(1), asking});
    auto* entry = qobject_cast<QLineEdit*>(view.editor(2));
    ASSERT_NE(entry, nullptr);
    QTest::keyClicks(entry, "half");

    view.showRows({asking, job(3)});
    view.showRows({job(0), asking, job(3, QStringLiteral("Stopped"))});
    EXPECT_EQ(view.editor(2), entry);
    EXPECT_EQ(entry->text(), "half");
    EXPECT_EQ(made, 1);
    // It stands in its row, under the name.
    const QRect rowRect = view.list()->visualRect(view.rows().index(1));
    EXPECT_TRUE(rowRect.contains(entry->geometry())) << "row " << rowRect.y() << " entry " << entry->y();

    asking.editor = QStringLiteral("again");
    view.showRows({job(0), asking});
    EXPECT_EQ(made, 2);
    EXPECT_EQ(view.findChild<QLineEdit*>("entryfirst"), nullptr);
    ASSERT_NE(view.findChild<QLineEdit*>("entryagain"), nullptr);

    view.showRows({job(0)});
    EXPECT_EQ(view.editor(2), nullptr);
    EXPECT_EQ(view.findChild<QLineEdit*>("entryagain"), nullptr);
}

// What the rows show is drawn where the layout puts it: the bar filled as far as the job got, and
// a note in its tone's colour.
TEST(JobQueueViewTest, DrawsTheBarAsFarAsTheJobGotAndTheNotesInTheirTone) {
    JobQueueView view(JobQueueView::Measures{}, QStringLiteral("jobs"));
    JobRow failed = job(2, QStringLiteral("WWWWWWWWWWWWWWWW"));
    failed.notes[0].tone = JobRow::Tone::bad;
    view.showRows({working(1, 0.5), failed});
    view.show();
    QListView& list = *view.list();
    const QImage picture = list.viewport()->grab().toImage();
    const auto layout = [&](int row) {
        return JobRowDelegate::layOut(*view.rows().row(row), JobRowDelegate::Look{}, list.font(), *list.style(),
                                      list.viewport()->width(), 0);
    };
    const auto place = [&](int row) { return list.visualRect(view.rows().index(row)).topLeft(); };
    // The mean colour of a rectangle of the picture.
    const auto mean = [&picture](const QRect& rect) {
        double red = 0, green = 0, blue = 0;
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor color = picture.pixelColor(x, y);
                red += color.red();
                green += color.green();
                blue += color.blue();
                ++count;
            }
        return QColor(int(red / count), int(green / count), int(blue / count));
    };
    const QRect bar = layout(0).progress.translated(place(0)).adjusted(3, 3, -3, -3);
    const QColor done = mean(QRect(bar.left(), bar.top(), bar.width() / 4, bar.height()));
    const QColor left = mean(QRect(bar.right() - bar.width() / 4, bar.top(), bar.width() / 4, bar.height()));
    EXPECT_GT(std::abs(done.lightness() - left.lightness()) + std::abs(done.hue() - left.hue()), 20)
        << done.name().toStdString() << " " << left.name().toStdString();

    const QRect note = layout(1).notes.at(0).translated(place(1));
    int reddish = 0;
    for (int y = note.top(); y <= note.bottom(); ++y)
        for (int x = note.left(); x <= note.right(); ++x) {
            const QColor color = picture.pixelColor(x, y);
            reddish += color.red() > 150 && color.green() < 120 && color.blue() < 120;
        }
    EXPECT_GT(reddish, 10);
}

// The list is as tall as its rows, within its bounds, and a bar that moves leaves its height be.
TEST(JobQueueViewTest, TheListTakesItsRowsHeightWithinItsBounds) {
    JobQueueView::Measures measures;
    measures.minimumListHeight = 60;
    measures.maximumListHeight = 200;
    JobQueueView view(measures, QStringLiteral("jobs"));
    view.show();
    EXPECT_EQ(view.list()->height(), 60);
    view.showRows({job(1), job(2), job(3)});
    const int three = view.list()->height();
    EXPECT_GT(three, 60);
    view.showRows({job(1), job(2)});
    EXPECT_LT(view.list()->height(), three);
    std::vector<JobRow> many;
    for (std::uint64_t id = 1; id <= 20; ++id)
        many.push_back(job(id));
    view.showRows(many);
    EXPECT_EQ(view.list()->height(), 200);
    EXPECT_EQ(view.width(), measures.contentWidth);
}

} // namespace
} // namespace corvella
