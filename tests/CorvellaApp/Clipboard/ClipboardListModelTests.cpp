/*
 * Checks that the clipboard list model turns changes of a history or a query into small row
 * signals instead of resets. A test changes the history, calls `update` so that the model compares
 * itself with it, or calls `setQuery`, which moves the rows by itself. `Mirror` keeps its own list
 * of ids from the signals alone, and `expectedIds` asks the history's own search for the right
 * answer. After a step the signals, the model and the history must agree. Fixed scripts test known
 * counts, a seeded random run tests mixtures, and the last test reads the roles of single rows.
 */
#include "CorvellaApp/Clipboard/ClipboardListModel.h"
#include "CorvellaCore/Clipboard/ClipboardHistory.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QPersistentModelIndex>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace corvella;

namespace {

// Order in the history comes from `pinned` first and then from `lastUsed`, newest first, so these
// two arguments decide the row an item gets in the tests below.
ClipboardItem textItem(std::int64_t id, const std::string& text, double lastUsed, bool pinned = false) {
    return ClipboardItem{.id = id,
                         .kind = ClipboardKind::text,
                         .lastUsed = Date::fromSecondsSince1970(lastUsed),
                         .sourceApp = std::nullopt,
                         .isPinned = pinned,
                         .byteCount = 0,
                         .preview = ClipboardPreview(text)};
}

// The rows of a model as a view learns them from its signals alone: each row taken out must be the
// row the model still shows at that moment, each row put in is read while the signal is told, and
// the counts of each kind of change are kept for the test to compare.
class Mirror {
public:
    // The starting ids are read before the signals are connected, so a mirror must be made before
    // the first change it is to follow. The lambdas hold `this`, so it must also stay alive and in
    // place while the model can still signal.
    explicit Mirror(ClipboardListModel& model) : model_(model) {
        ids_ = modelIds();
        // At this signal the model must still answer with the old rows. A model that had already
        // dropped its data would give the ids of the following rows here and fail the comparison.
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved,
                         [this](const QModelIndex&, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 EXPECT_EQ(idAt(row), ids_[static_cast<std::size_t>(row)])
                                     << "row " << row << " before it goes";
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex&, int first, int last) {
                             // `last` is the last row of the range itself, not one past it, so
                             // both the erase and the count add one: rows 1 to 2 erase two ids and
                             // count 2.
                             ids_.erase(ids_.begin() + first, ids_.begin() + last + 1);
                             removed += last - first + 1;
                             // By the time rowsRemoved is told the model must already count the
                             // shorter list, so the sizes are compared inside the signal and not
                             // only after the whole change.
                             EXPECT_EQ(static_cast<int>(ids_.size()), model_.rowCount());
                         });
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
                // Rows go in from low to high, so each position exists when it is reached: for
                // rows 2 to 3 the id at 2 goes in first and makes room for the one at 3.
                for (int row = first; row <= last; ++row)
                    ids_.insert(ids_.begin() + row, idAt(row));
                inserted += last - first + 1;
                EXPECT_EQ(static_cast<int>(ids_.size()), model_.rowCount());
                // Comparing the whole list here, between two signals of one update, catches a
                // model that shows its final rows too early while announcing them piece by piece.
                EXPECT_EQ(ids_, modelIds()) << "the rows around the new ones are the rows shown before";
            });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             changed += last.row() - first.row() + 1;
                         });
        // A reset or a layout change does not touch `ids_`; they are counted so that a test can
        // demand zero, since a view would lose its place on a reset.
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { ++layouts; });
    }

    std::vector<qint64> ids() const { return ids_; }
    std::vector<qint64> modelIds() const {
        std::vector<qint64> ids;
        for (int row = 0; row < model_.rowCount(); ++row)
            ids.push_back(idAt(row));
        return ids;
    }
    void resetCounts() { removed = inserted = changed = resets = layouts = 0; }

    int removed = 0, inserted = 0, changed = 0, resets = 0, layouts = 0;

private:
    // Reads the id through the role, as a view would. A row the model doesn't have yields an
    // invalid value, which becomes 0, an id the tests don't use.
    qint64 idAt(int row) const {
        return model_.data(model_.index(row), ClipboardListModel::itemIdRole).toLongLong();
    }

    ClipboardListModel& model_;
    std::vector<qint64> ids_;
};

// The reference the model is held to: the history filters from scratch, in its own order, without
// knowing which rows were shown before.
std::vector<qint64> expectedIds(const ClipboardHistory& history, const QString& query) {
    std::vector<qint64> ids;
    for (const ClipboardItem& item : history.filter(query.toStdString()))
        ids.push_back(item.id);
    return ids;
}

} // namespace

// Each change of the history or the query changes only the rows it concerns: the counts are those
// of the rows that come, go or change, and a view following the signals sees what the model shows.
TEST(ClipboardListModelTest, ChangesOnlyTheRowsAChangeOfTheHistoryOrTheQueryConcerns) {
    ClipboardHistory history({textItem(6, "alpha", 600), textItem(5, "beta", 500), textItem(4, "gamma", 400),
                              textItem(3, "alphabet", 300), textItem(2, "delta", 200),
                              textItem(1, "epsilon", 100)});
    ClipboardListModel model(history);
    // Qt's tester listens to the same signals and checks the general rules of item models; in
    // Fatal mode a broken rule ends the program at the signal that broke it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Mirror mirror(model);
    ASSERT_EQ(mirror.ids(), (std::vector<qint64>{6, 5, 4, 3, 2, 1}));

    struct Step {
        const char* what;
        std::function<void()> change;
        int removed, inserted, changed;
    };
    // The steps build on each other, so their order and counts belong together. Before "no search"
    // the query shows 9, 6 and 3; clearing it brings back 4, 8 and 1, hence 3 inserted. The order
    // is then 4 (pinned), 9, 8, 6, 3, 1.
    const Step steps[] = {
        {"a new copy", [&] { history.place(textItem(7, "zeta", 700)); }, 0, 1, 0},
        {"an item used again moves to the top", [&] { history.place(textItem(4, "gamma", 800)); }, 1, 1, 0},
        {"the top item pinned stays where it is", [&] { history.place(textItem(4, "gamma", 800, true)); }, 0,
         0, 1},
        {"an old item pinned", [&] { history.place(textItem(1, "epsilon", 100, true)); }, 1, 1, 0},
        {"an old pinned item unpinned goes back down, the others stay",
         [&] { history.place(textItem(1, "epsilon", 100)); }, 1, 1, 0},
        {"a deletion", [&] { history.remove(5); }, 1, 0, 0},
        {"two deletions",
         [&] {
             history.remove(std::vector<std::int64_t>{7, 2});
         },
         2, 0, 0},
        {"a search", [&] { model.setQuery(QStringLiteral("ALPH")); }, 2, 0, 0},
        {"a copy that does not match", [&] { history.place(textItem(8, "omega", 900)); }, 0, 0, 0},
        {"a copy that matches", [&] { history.place(textItem(9, "alphorn", 950)); }, 0, 1, 0},
        {"the same search again", [&] { model.setQuery(QStringLiteral("ALPH")); }, 0, 0, 0},
        {"no search", [&] { model.setQuery(QString()); }, 0, 3, 0},
        {"a history read anew",
         [&] {
             // The model follows the same history object, whose content is replaced as a whole. Of
             // the six rows only id 9 is in both lists, so five go, 20 comes in, and 9 must not be
             // signalled.
             history = ClipboardHistory({textItem(20, "new", 1000), textItem(9, "alphorn", 950)});
         },
         5, 1, 0},
    };
    for (const Step& step : steps) {
        mirror.resetCounts();
        step.change();
        // Runs after query steps too, where `setQuery` has already moved the rows. The counts
        // cover both calls, so an update with nothing new to tell must stay silent.
        model.update();
        // Two comparisons are needed: this one proves the model right against the history, the
        // next proves that the signals told the whole story.
        EXPECT_EQ(mirror.modelIds(), expectedIds(history, model.query())) << step.what;
        EXPECT_EQ(mirror.ids(), mirror.modelIds()) << step.what;
        EXPECT_EQ(mirror.removed, step.removed) << step.what;
        EXPECT_EQ(mirror.inserted, step.inserted) << step.what;
        EXPECT_EQ(mirror.changed, step.changed) << step.what;
        EXPECT_EQ(mirror.resets + mirror.layouts, 0) << step.what;
    }
}

// Typing on at the end of the query narrows the rows shown, also after copies came in between
// (a copy recorded while a query is typed shows only when it matches, and stays for the next
// letter when it still does) and after the history was read anew; Backspace widens them again.
TEST(ClipboardListModelTest, TypingNarrowsTheShownRowsAndKeepsThemInStepWithTheHistory) {
    ClipboardHistory history({textItem(5, "invoice May", 500), textItem(4, "inventory", 400),
                              textItem(3, "notes", 300), textItem(2, "invoice April", 200),
                              textItem(1, "interval", 100)});
    ClipboardListModel model(history);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Mirror mirror(model);
    // A change of the history is followed by `update`, as the list does on each change of its
    // store; a keystroke is not, so the rows are those the query alone made.
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // `setQuery` is called alone, with no `update` to repair the rows afterwards, so a wrong
    // narrowing shows in the comparison that follows.
    const auto type = [&model](const char* query) {
        return [&model, query] { model.setQuery(QString::fromUtf8(query)); };
    };
    // The inner lambda runs later, after the arguments of this call are gone, so id, text and time
    // are captured by value and only the history and the model by reference.
    const auto copy = [&history, &model](std::int64_t id, const char* text, double at) {
        return [&history, &model, id, text, at] {
            history.place(textItem(id, text, at));
            model.update();
        };
    };
    // Each query extends the one before it until "Backspace". "inventory", for instance, holds
    // "inv" but not "invo", so id 4 must leave at that letter, while the changes in between test
    // that the narrowing doesn't start from outdated rows.
    const Step steps[] = {
        {"i", type("i")},
        {"in", type("in")},
        {"a copy that matches", copy(6, "invoice June", 600)},
        {"a copy that does not", copy(7, "meeting", 700)},
        {"inv", type("inv")},
        {"an old item used again", copy(1, "interval", 800)},
        {"invo", type("invo")},
        {"an item deleted",
         [&] {
             history.remove(5);
             model.update();
         }},
        {"invoice", type("invoice")},
        {"a copy of an older time, at the end", copy(8, "invoice March", 50)},
        {"invoice a", type("invoice a")},
        {"the history read anew",
         [&] {
             history =
                 ClipboardHistory({textItem(9, "invoice August", 900), textItem(2, "invoice April", 200)});
             model.update();
         }},
        {"invoice au", type("invoice au")},
        {"Backspace", type("invoice a")},
        {"all of it", type("")},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(mirror.modelIds(), expectedIds(history, model.query())) << step.what;
        EXPECT_EQ(mirror.ids(), mirror.modelIds()) << step.what;
    }
    // The counts are not cleared between the steps here, so this one check covers the whole run.
    EXPECT_EQ(mirror.resets + mirror.layouts, 0);
}

// Rows of items that stay keep their indexes through changes around them; a view's selection and
// the rows it has laid out go with them.
TEST(ClipboardListModelTest, PersistentIndexesFollowTheirItems) {
    ClipboardHistory history({textItem(3, "three", 300), textItem(2, "two", 200), textItem(1, "one", 100)});
    ClipboardListModel model(history);
    // At this point the rows are 3, 2, 1, so these indexes stand on the items "two" and "one".
    const QPersistentModelIndex two(model.index(1));
    const QPersistentModelIndex one(model.index(2));
    history.place(textItem(4, "four", 400));
    history.remove(1);
    // A single update carries both changes. The rows become 4, 3, 2: "two" moves from row 1 to row
    // 2, and the index of the deleted item turns invalid instead of sliding to a neighbour.
    model.update();
    EXPECT_EQ(two.row(), 2);
    EXPECT_EQ(model.data(two, ClipboardListModel::itemIdRole).toLongLong(), 2);
    EXPECT_FALSE(one.isValid());
    model.setQuery(QStringLiteral("tw"));
    EXPECT_EQ(two.row(), 0);
}

// Random changes of a longer history and of the query: after each one the model shows what the
// history's search finds, and a view following the signals agrees with it at every step. The ids
// are a database's (close together) or lie far apart.
class ClipboardListModelRandomTest : public ::testing::TestWithParam<std::int64_t> {};

// With the wide spacing the fifth id is already 5,000,015,000, more than 32 bits hold, so ids cut
// short or used as positions would show up in that run.
INSTANTIATE_TEST_SUITE_P(IdSpacing, ClipboardListModelRandomTest, ::testing::Values(1, 1'000'003'000));

TEST_P(ClipboardListModelRandomTest, RandomChangesKeepTheModelAndItsViewsInStep) {
    const std::int64_t spacing = GetParam();
    // The fixed seed gives the same series of numbers at each run, so a failing step can be
    // reached again.
    std::mt19937 random(36);
    const std::vector<std::string> words{"red", "green", "blue", "gold", "grey"};
    std::vector<ClipboardItem> items;
    for (int id = 1; id <= 60; ++id)
        items.push_back(textItem(id * spacing,
                                 words[random() % words.size()] + " " + words[random() % words.size()], id));
    // The items were made oldest first, the reverse of the history's order, so they are sorted by
    // its own comparison before it takes them.
    std::sort(items.begin(), items.end(), &ClipboardHistory::precedes);
    ClipboardHistory history(items);
    ClipboardListModel model(history);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Mirror mirror(model);
    std::int64_t nextId = 61;
    const auto newId = [&] { return nextId++ * spacing; };
    // The first items have times 1 to 60, so counting up from 100 makes each new or reused item
    // the newest of its kind, pinned or not.
    double now = 100;
    const QString queries[] = {QString(),
                               QStringLiteral("re"),
                               QStringLiteral("gr"),
                               QStringLiteral("blue"),
                               QStringLiteral("gold grey"),
                               QStringLiteral("zzz")};
    for (int step = 0; step < 300; ++step) {
        const std::vector<ClipboardItem>& current = history.items();
        // Needs a history that isn't empty, because the index is taken modulo its size; the
        // callers check that first.
        const auto any = [&]() -> const ClipboardItem& { return current[random() % current.size()]; };
        switch (random() % 6) {
        case 0:
            history.place(textItem(newId(), words[random() % words.size()], ++now));
            break;
        case 1:
            if (!current.empty()) {
                // A copy is changed and placed again under the same id, so the history replaces
                // the item instead of gaining one.
                ClipboardItem used = any();
                used.lastUsed = Date::fromSecondsSince1970(++now);
                history.place(used);
            }
            break;
        case 2:
            if (!current.empty()) {
                ClipboardItem pinned = any();
                pinned.isPinned = !pinned.isPinned;
                history.place(pinned);
            }
            break;
        case 3: {
            std::vector<std::int64_t> gone;
            // Takes zero to three ids and may draw the same one twice, so removal is also tried
            // with an empty list and with duplicates. Nothing is removed until the ids are
            // collected.
            for (int count = static_cast<int>(random() % 4); count > 0 && !current.empty(); --count)
                gone.push_back(any().id);
            history.remove(gone);
            break;
        }
        case 4:
            model.setQuery(queries[random() % std::size(queries)]);
            break;
        // The sixth outcome changes nothing and leaves an update that has nothing to do.
        default:
            break;
        }
        model.update();
        // Stops at the first wrong step, as later ones would only repeat its damage.
        ASSERT_EQ(mirror.modelIds(), expectedIds(history, model.query())) << "step " << step;
        ASSERT_EQ(mirror.ids(), mirror.modelIds()) << "step " << step;
    }
}

TEST(ClipboardListModelTest, RowsShowTheTrimmedTextTheSymbolAndTheThumbnail) {
    QImage wide(64, 16, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    ClipboardItem picture = textItem(3, "64 \u00d7 16", 300);
    picture.kind = ClipboardKind::image;
    picture.preview.thumbnail = ClipboardBytes(png.begin(), png.end());
    ClipboardItem broken = textItem(2, "no thumbnail", 200);
    broken.kind = ClipboardKind::image;
    // Three bytes that are no image, so decoding fails while the kind still says image.
    broken.preview.thumbnail = ClipboardBytes{1, 2, 3};
    ClipboardItem files = textItem(1, "/tmp/a.txt", 100, true);
    files.kind = ClipboardKind::files;
    files.sourceApp = "org.example.Files";
    // Whitespace must go before the text is cut: had the cut to 400 come first, the two spaces and
    // the line break would have left only 397 letters.
    const std::string longText = "  \n" + std::string(500, 'x') + " ";
    // The pinned item leads although it is older than two others, so the rows are files, picture,
    // broken and the long text, in the order the checks below use.
    ClipboardHistory history({files, picture, broken, textItem(4, longText, 50)});
    ClipboardListModel model(history);
    ASSERT_EQ(model.rowCount(), 4);
    const auto at = [&model](int row, int role) { return model.data(model.index(row), role); };

    EXPECT_EQ(at(0, ClipboardListModel::symbolRole).toString(), "doc");
    EXPECT_TRUE(at(0, ClipboardListModel::pinnedRole).toBool());
    EXPECT_EQ(at(0, Qt::AccessibleDescriptionRole).toString(), "Pinned");
    EXPECT_EQ(at(0, ClipboardListModel::sourceAppRole).toString(), "org.example.Files");
    EXPECT_EQ(at(1, ClipboardListModel::symbolRole).toString(), "thumbnail");
    // 64 × 16 is halved to 32 × 8: the longer side decides and the shape is kept.
    EXPECT_EQ(at(1, ClipboardListModel::thumbnailRole).value<QImage>().size(), QSize(32, 8))
        << "the thumbnail fits the symbol's square";
    EXPECT_EQ(at(2, ClipboardListModel::symbolRole).toString(), "text.alignleft")
        << "a picture whose thumbnail does not decode shows the text symbol";
    EXPECT_TRUE(at(2, ClipboardListModel::thumbnailRole).value<QImage>().isNull());
    EXPECT_TRUE(at(2, Qt::AccessibleDescriptionRole).toString().isEmpty());
    EXPECT_TRUE(at(2, ClipboardListModel::sourceAppRole).toString().isEmpty());
    EXPECT_EQ(at(3, Qt::DisplayRole).toString(), QString(400, QLatin1Char('x')));
    EXPECT_EQ(at(3, Qt::AccessibleTextRole).toString(), QString(200, QLatin1Char('x')));
    EXPECT_EQ(at(3, ClipboardListModel::lastUsedRole).toDouble(), 50);
    // One past the last row: the index is invalid and so is the value, and `item` gives null at
    // both ends instead of reading outside the list.
    EXPECT_FALSE(model.data(model.index(4), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.item(3)->id, 4);
    EXPECT_EQ(model.item(4), nullptr);
    EXPECT_EQ(model.item(-1), nullptr);
}
