/*
 * Drives the extraction view and its window through a real ExtractController whose extraction step
 * is replaced, so no archive is ever unpacked. The fixture keeps the callbacks the controller
 * hands to that step, and a test plays the worker by calling them: progress, then a request for a
 * password, then completion. What the callbacks report reaches the widgets through the simulated
 * host's main queue, so tests run settle() before looking. Widgets are looked up by object name,
 * which ties these tests to the names the view and window give their children.
 */
#include "CorvellaApp/Extract/ExtractView.h"
#include "CorvellaApp/Extract/ExtractWindow.h"
#include "CorvellaApp/Widgets/JobQueueModel.h"
#include "CorvellaApp/Widgets/JobRowDelegate.h"

#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/SimulatedServices.h"
#include "tests/support/TemporaryDirectory.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using State = ExtractController::State;

// The lines the rows of the list show under their names, in order.
QStringList shownNotes(const QWidget& window) {
    QStringList lines;
    const QAbstractItemModel* rows = window.findChild<QListView*>("extractList")->model();
    // Each row may hold several notes, and they are flattened into one list. Callers can therefore
    // ask whether a line is shown, but not which row shows it.
    for (int i = 0; i < rows->rowCount(); ++i)
        lines << rows->index(i, 0).data(JobQueueModel::notesRole).toStringList();
    return lines;
}

class ExtractViewTest : public ::testing::Test {
protected:
    ExtractViewTest() : controller(dependencies()), view(controller) {}

    // Runs while the constructor is still initialising `controller`. That works because the
    // lambdas only capture `this`, and the members they write to are declared before `controller`.
    ExtractController::Dependencies dependencies() {
        ExtractController::Dependencies made = ExtractController::servicesOf(test::extractServices());
        // Returns at once without calling anything back, so the extraction counts as running until
        // the test calls `completion`. Each start overwrites the callbacks of the one before, so
        // they belong to the archive started last. The stop token is ignored: a test that stops
        // the work must report the cancellation itself.
        made.extract = [this](const fs::path& archive, const std::optional<fs::path>&,
                              SevenZipProcess::Progress progress, SevenZipProcess::PasswordSource password,
                              std::stop_token, ExtractController::Completion completion) {
            opened.push_back(archive);
            this->progress = std::move(progress);
            this->password = std::move(password);
            this->completion = std::move(completion);
        };
        made.reveal = [this](const std::vector<fs::path>& paths) { revealed = paths; };
        return made;
    }
    // Creates a real file holding one byte. It is no valid archive, which doesn't matter because
    // the replaced extraction step never reads it.
    fs::path file(const std::string& name) {
        const fs::path path = folder.path() / name;
        std::ofstream(path) << "x";
        return path;
    }
    void settle() { test::simulatedHost().mainQueue.runUntilIdle(); }
    // Gives nullptr when no such child exists, which tests use to see that the password prompt is
    // gone. Hidden children are still found.
    template <typename T> T* find(const char* name) { return view.findChild<T*>(name); }

    test::TemporaryDirectory folder;
    std::vector<fs::path> opened;
    SevenZipProcess::Progress progress;
    SevenZipProcess::PasswordSource password;
    ExtractController::Completion completion;
    std::vector<fs::path> revealed;
    // Declared after the captured callbacks and before `view`. Members are destroyed in reverse
    // order, so the view goes before the controller it refers to, and the controller before the
    // members its lambdas write to.
    ExtractController controller;
    ExtractView view;
};

TEST_F(ExtractViewTest, StatusTexts) {
    // A result shows only the last part of its path ("/x/Photos" gives "Photos"), and a finished
    // extraction with no item at all reads as an empty archive.
    const std::vector<std::pair<State, QString>> cases = {
        {State::working(10, "a/b.txt"), "a/b.txt"},
        {State::working(), ""},
        {State::needsPassword(false), "This archive needs a password."},
        {State::needsPassword(true), "The password is wrong. Try again."},
        {State::done("/x/Photos", false), "Photos"},
        {State::done(std::nullopt, false), "The archive is empty."},
        {State::failed("This isn't an archive Corvella can open."),
         "This isn't an archive Corvella can open."},
        {State::waiting(), "Waiting"},
        {State::stopped(), "Stopped"},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(ExtractView::statusText(state), text);
}

// The note of links left out counts them, in the forms of each language, and shows under the row.
TEST_F(ExtractViewTest, TheNoteOfLinksLeftOutCountsThemInEitherLanguage) {
    test::ScopedInterfaceLanguage language;
    language.use("en");
    // QString() equals an empty string too, so this asks only that there be no text when the count
    // is zero.
    EXPECT_EQ(ExtractView::leftOutText(State::done("/x/a", false)), QString());
    EXPECT_EQ(ExtractView::leftOutText(State::done("/x/a", false, 1)),
              "1 link left out: it points outside the archive's folder.");
    EXPECT_EQ(ExtractView::leftOutText(State::done("/x/a", false, 3)),
              "3 links left out: they point outside the archive's folder.");
    language.use("vi");
    EXPECT_EQ(ExtractView::leftOutText(State::done("/x/a", false, 3)),
              QStringLiteral("Đã bỏ qua 3 liên kết: chúng trỏ ra ngoài thư mục của tệp nén."));

    // Back to English before the row is made, as the line expected below is the English one. This
    // half takes the count through the controller and the list's model instead of calling
    // leftOutText directly.
    language.use("en");
    controller.open({file("a.rar")}, false);
    settle();
    completion(ArchiveExtractor::Result{.item = folder.path() / "a",
                                        .parts = {folder.path() / "a.rar"},
                                        .damaged = false,
                                        .linksLeftOut = 2});
    settle();
    const QStringList lines = shownNotes(view);
    EXPECT_TRUE(lines.contains("2 links left out: they point outside the archive's folder."))
        << lines.join(" | ").toStdString();
}

// An open window follows a change of the interface language at once: its title, its buttons, the
// rows' lines and the password prompt, which keeps what was typed.
TEST_F(ExtractViewTest, AnOpenWindowFollowsALanguageSwitch) {
    test::ScopedInterfaceLanguage language;
    ExtractWindow window(controller, test::simulatedHost().paths);
    // Two archives, because the first stops at its password prompt while the second stays waiting
    // and supplies the "Đang chờ" line checked at the end.
    controller.open({file("a.zip"), file("b.zip")}, false);
    password([](std::optional<std::string>) {});
    settle();
    window.show();
    QTest::keyClicks(window.findChild<QLineEdit*>("passwordEntry"), "half");

    // No settle() follows, so the texts must already have changed when the checks below run.
    language.use("vi");

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Giải nén"));
    EXPECT_EQ(window.findChild<QPushButton*>("passwordSkip")->text(), QStringLiteral("Bỏ qua"));
    EXPECT_EQ(window.findChild<QLineEdit*>("passwordEntry")->text(), "half");
    const QStringList lines = shownNotes(window);
    EXPECT_TRUE(lines.contains(QStringLiteral("Đang chờ"))) << lines.join(" | ").toStdString();
}

TEST_F(ExtractViewTest, StopWhileTheWorkerRunsThenDoneAndRevealOnceThereIsAResult) {
    // isVisible() is true only when the parents are shown as well, so without this the button
    // checks would fail whatever the state.
    view.show();
    controller.open({file("a.zip"), file("b.zip")}, false);
    EXPECT_TRUE(find<QPushButton>("extractStop")->isVisible());
    EXPECT_FALSE(find<QPushButton>("extractDone")->isVisible());
    EXPECT_FALSE(find<QPushButton>("extractReveal")->isVisible());

    progress({.percent = 30, .item = "inside.txt"});
    settle();
    auto* list = find<QListView>("extractList");
    const QModelIndex first = list->model()->index(0, 0);
    // Multiplied before dividing, as 30 / 100 is 0 in integers. With 1000 steps, for example, 30
    // percent would be 300.
    EXPECT_EQ(first.data(JobQueueModel::progressRole).toInt(), 30 * JobQueueModel::progressSteps / 100);
    // The casts are unchecked: they hold only while the list uses a JobQueueModel directly, with
    // no proxy between, and a JobRowDelegate.
    const auto* rows = static_cast<const JobQueueModel*>(list->model());
    const auto* delegate = static_cast<const JobRowDelegate*>(list->itemDelegate());
    const QRect bar = JobRowDelegate::layOut(*rows->row(0), delegate->look(), list->font(), *list->style(),
                                             list->viewport()->width(), 0)
                          .progress;
    EXPECT_GT(bar.width(), 0);
    EXPECT_LE(bar.width(), ExtractView::measures.look.progressWidth);

    completion(ArchiveExtractor::Result{.item = folder.path() / "a", .parts = {}, .damaged = true});
    settle();
    EXPECT_TRUE(find<QPushButton>("extractReveal")->isVisible()); // while the other still runs
    QTest::mouseClick(find<QPushButton>("extractReveal"), Qt::LeftButton);
    EXPECT_EQ(revealed, std::vector<fs::path>{folder.path() / "a"});

    // The click only asks for the stop. The buttons change once the worker reports that it was
    // cancelled, which the next line does in its place.
    QTest::mouseClick(find<QPushButton>("extractStop"), Qt::LeftButton);
    completion(ExtractFailure::cancelled());
    settle();
    EXPECT_FALSE(find<QPushButton>("extractStop")->isVisible());
    EXPECT_TRUE(find<QPushButton>("extractDone")->isVisible());
}

TEST_F(ExtractViewTest, ThePasswordPromptExtractsOnlyWithTextAndKeepsItThroughRedraws) {
    view.show();
    controller.open({file("a.zip"), file("b.zip")}, false);
    // The outer optional tells whether the prompt answered at all, the inner one what it answered:
    // a password, or none when it was skipped.
    std::optional<std::optional<std::string>> answer;
    password([&answer](std::optional<std::string> given) { answer = std::move(given); });
    settle();
    auto* entry = find<QLineEdit>("passwordEntry");
    auto* extract = find<QPushButton>("passwordExtract");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(extract->isEnabled());
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_FALSE(answer.has_value());

    QTest::keyClicks(entry, "pass");
    EXPECT_TRUE(extract->isEnabled());
    controller.open({file("c.zip")}, false); // another row redraws the list
    // Comparing pointers shows that the same entry survived, not a new one filled with the old
    // text.
    EXPECT_EQ(find<QLineEdit>("passwordEntry"), entry);
    QTest::mouseClick(extract, Qt::LeftButton);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::optional<std::string>("pass"));
    EXPECT_EQ(find<QLineEdit>("passwordEntry"), nullptr);
}

// The window is a dialog to the window manager: no minimise or maximise button, Return presses
// the button that ends the work in front and Escape closes it. Return in the password entry answers
// once, not a second time through a default button.
TEST_F(ExtractViewTest, TheWindowIsADialogThatAnswersReturnAndEscape) {
    ExtractWindow window(controller, test::simulatedHost().paths);
    EXPECT_EQ(window.windowType(), Qt::Dialog);
    EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.isModal());

    window.present();
    controller.open({file("a.zip")}, false);
    // Counted rather than stored, since a second answer would otherwise overwrite the first
    // unnoticed.
    int answers = 0;
    password([&answers](std::optional<std::string>) { ++answers; });
    settle();
    auto* entry = window.findChild<QLineEdit*>("passwordEntry");
    ASSERT_NE(entry, nullptr);
    QTest::keyClicks(entry, "pass");
    QTest::keyClick(entry, Qt::Key_Return);
    settle();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(window.isVisible());

    completion(ArchiveExtractor::Result{.item = folder.path() / "a", .parts = {}, .damaged = false});
    settle();
    ASSERT_TRUE(window.findChild<QPushButton*>("extractDone")->isVisible());
    // Sent to the window rather than to a button, so the window itself must pass Return on to
    // Done.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());

    // Closing must only hide the window: it lives on the stack here and is shown again.
    window.present();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// The folder chooser says why it is asking inside itself, above its folders.
TEST_F(ExtractViewTest, TheFolderChooserShowsItsMessageInside) {
    ExtractWindow window(controller, test::simulatedHost().paths);
    window.present();
    std::optional<std::optional<fs::path>> chosen;
    // Photos.zip is never created; only its name matters, for the message.
    window.chooseFolder(folder.path() / "Photos.zip",
                        [&chosen](std::optional<fs::path> path) { chosen = path; });
    auto* chooser = window.findChild<QFileDialog*>("extractFolderChooser");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), "Extract");
    auto* message = chooser->findChild<QLabel*>("extractFolderChooserMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Corvella can't write next to Photos.zip. Choose where to put its contents.");
    // isVisibleTo() asks whether the label would show whenever the chooser does, so it doesn't
    // depend on the chooser being on screen.
    EXPECT_TRUE(message->isVisibleTo(chooser));
    chooser->reject();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, std::nullopt);
}

TEST_F(ExtractViewTest, SkipAnswersWithNoPassword) {
    view.show();
    controller.open({file("a.zip")}, false);
    std::optional<std::optional<std::string>> answer;
    password([&answer](std::optional<std::string> given) { answer = std::move(given); });
    settle();
    QTest::mouseClick(find<QPushButton>("passwordSkip"), Qt::LeftButton);
    ASSERT_TRUE(answer.has_value());
    // Skipping gives no password at all, which differs from giving an empty one.
    EXPECT_EQ(*answer, std::nullopt);
}

TEST_F(ExtractViewTest, DroppedFilesAreQueuedOneByOneAndTheListScrollsPastItsBound) {
    view.show();
    QList<QUrl> urls;
    for (const char* name : {"set.part1.rar", "set.part2.rar", "x.zip"})
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file(name).string())));
    // Not a local file, so it must add no row. Of the four URLs, the two parts share one row,
    // x.zip has its own and this one is dropped, which leaves two.
    urls.push_back(QUrl("https://example.com/a.zip"));
    view.openDropped(urls);
    ASSERT_EQ(controller.items().size(), 2u); // the parts of one set make one row
    EXPECT_EQ(controller.items()[1].url, folder.path() / "x.zip");

    auto* list = find<QListView>("extractList");
    EXPECT_GE(list->height(), ExtractView::measures.minimumListHeight);
    for (int i = 0; i < 30; ++i)
        controller.open({file("many" + std::to_string(i) + ".zip")}, false);
    // The list stops growing at its bound however many rows it holds, and the view's width stays
    // fixed.
    EXPECT_EQ(list->height(), ExtractView::measures.maximumListHeight);
    EXPECT_EQ(view.width(), ExtractView::measures.contentWidth);
}

} // namespace
} // namespace corvella
