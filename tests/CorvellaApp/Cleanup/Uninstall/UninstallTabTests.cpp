/*
 * Checks the uninstall tab at two levels: the pure functions in UninstallRules against tables of
 * inputs, then a real UninstallTab built over a fixture model and files in a temporary home. The
 * tab tests drive widgets found by object name, then compare the model's selection, the face on
 * show and what is left on disk. Model work is queued, so a test calls settle() before reading a
 * result, and anything asserted before that call is the intermediate state. A move to the Trash
 * happens only after the confirmation box is answered with its action button, so the tests cancel
 * first to show that nothing changes. The last test enters through a notification route and
 * follows it through navigation, model and page to the same tab.
 */
#include "CorvellaApp/Cleanup/Uninstall/UninstallTab.h"

#include "CorvellaApp/Cleanup/CleanupView.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallChooser.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallOrphanList.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallReview.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallRow.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallRules.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "tests/CorvellaApp/Cleanup/CleanupModelFixture.h"
#include "tests/CorvellaApp/Cleanup/InstalledAppFolders.h"
#include "tests/support/PropertyListFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using Face = UninstallRules::Face;
using Item = AppUninstaller::Item;
using UninstallApp = UninstallModel::UninstallApp;
using test::PathSet;

// --- Derived values ---------------------------------------------------------------------------

TEST(UninstallRulesTest, PicksTheFaceAndTheBatchButton) {
    // The first argument decides alone: with the orphan list open the result is orphans whether or
    // not a review is open too. The second argument matters only when the first is false.
    EXPECT_EQ(UninstallRules::face(true, true), Face::orphans);
    EXPECT_EQ(UninstallRules::face(true, false), Face::orphans);
    EXPECT_EQ(UninstallRules::face(false, false), Face::chooser);
    EXPECT_EQ(UninstallRules::face(false, true), Face::review);

    EXPECT_EQ(UninstallRules::batchTitle(0), QStringLiteral("Uninstall…"));
    EXPECT_EQ(UninstallRules::batchTitle(2), QStringLiteral("Uninstall 2 Apps…"));
    // The batch needs a non-zero count and no run in progress: 2 ticked apps enable it, and the
    // same 2 are refused while the second argument is true.
    EXPECT_FALSE(UninstallRules::batchEnabled(0, false));
    EXPECT_TRUE(UninstallRules::batchEnabled(2, false));
    EXPECT_FALSE(UninstallRules::batchEnabled(2, true));
}

TEST(UninstallRulesTest, AcceptsOnlyAFirstLocalApplication) {
    const auto file = [](const char* path) { return QUrl::fromLocalFile(QString::fromLatin1(path)); };
    // Only the first URL counts: three apps give A.app, while a text file ahead of B.app refuses
    // the whole drop. A trailing slash is dropped from the accepted path. The suffix match is
    // case-sensitive, a bare ".app" has no name and is refused, and so are a web URL and an empty
    // list.
    const struct {
        QList<QUrl> urls;
        std::optional<std::string> accepted;
    } cases[] = {
        {{file("/Applications/Editor.app")}, "/Applications/Editor.app"},
        {{file("/Applications/Editor.app/")}, "/Applications/Editor.app"},
        {{file("/Applications/A.app"), file("/Applications/B.app"), file("/Applications/C.app")},
         "/Applications/A.app"},
        {{file("/home/me/notes.txt"), file("/Applications/B.app")}, std::nullopt},
        {{file("/Applications/Shout.APP")}, std::nullopt},
        {{file("/Applications/.app")}, std::nullopt},
        {{QUrl(QStringLiteral("https://example.com/Editor.app"))}, std::nullopt},
        {{}, std::nullopt},
    };
    // value(0) yields a default QUrl for the empty list, where indexing would go out of range, so
    // the last case can still print its failure message.
    for (const auto& c : cases)
        EXPECT_EQ(UninstallRules::acceptsDrop(c.urls), c.accepted) << c.urls.value(0).toString().toStdString();
}

TEST(UninstallRulesTest, WritesRowsSubtitlesAndKindLines) {
    // The three trailing nullopt values leave the sizes and the last-opened time unknown, which
    // must read as "not recorded" or as no size text rather than as zero.
    AppUninstaller::InstalledApp app{"/Applications/Editor.app", "com.example.editor", "Editor", "2.1",
                                     std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(UninstallRules::nameLine(app), QStringLiteral("Editor 2.1"));
    EXPECT_EQ(UninstallRules::lastOpenedLine(std::nullopt), QStringLiteral("Last opened: not recorded"));
    EXPECT_EQ(UninstallRules::sizeText(app), std::nullopt);
    app.leftoverBytes = 5000000; // leftovers alone do not size the row
    EXPECT_EQ(UninstallRules::sizeText(app), std::nullopt);
    // The app's own size is what makes the row sizable. With leftovers unknown they count as 0, so
    // the text is the size of 2000000 bytes alone and the tooltip spells out the zero for the
    // data.
    app.appBytes = 2000000;
    app.leftoverBytes.reset();
    EXPECT_EQ(UninstallRules::sizeText(app), UninstallRules::bytes(2000000));
    EXPECT_EQ(UninstallRules::sizeTooltip(app),
              QStringLiteral("App %1, its data %2").arg(UninstallRules::bytes(2000000), UninstallRules::bytes(0)));
    app.version.reset();
    EXPECT_EQ(UninstallRules::nameLine(app), QStringLiteral("Editor"));

    // The final bool marks an app that is already removed. It takes the place of the version, so
    // "2.1" disappears from the third case, and the fourth reads the same with no version at all.
    const struct {
        UninstallApp app;
        const char* subtitle;
    } subtitles[] = {
        {{"/a/Editor.app", "com.example.editor", "Editor", "2.1", false}, "2.1 · com.example.editor"},
        {{"/a/Editor.app", "com.example.editor", "Editor", std::nullopt, false}, "com.example.editor"},
        {{"/a/Editor.app", "com.example.editor", "Editor", "2.1", true}, "Removed · com.example.editor"},
        {{"/a/Editor.app", "com.example.editor", "Editor", std::nullopt, true}, "Removed · com.example.editor"},
    };
    for (const auto& c : subtitles)
        EXPECT_EQ(UninstallRules::subtitle(c.app).toStdString(), c.subtitle);

    // The two bools say whether the item is the app itself and whether it was matched by name. The
    // app flag wins when both are set, so the second case carries no caution; only a name match
    // that is not the app sets the line's own flag.
    const struct {
        Item item;
        UninstallRules::KindLine line;
    } kinds[] = {
        {{"/a", 1, true, false}, {QStringLiteral("The app"), false}},
        {{"/a", 1, true, true}, {QStringLiteral("The app"), false}},
        {{"/a", 1, false, true},
         {QStringLiteral("Matched by the app's name: check it isn't shared with another app"), true}},
        {{"/a", 1, false, false}, {QStringLiteral("Left in your home folder"), false}},
    };
    for (const auto& c : kinds)
        EXPECT_EQ(UninstallRules::kindLine(c.item), c.line);
}

TEST(UninstallRulesTest, EnablesTheTrashButtonsOnlyWhenTheModelWouldMove) {
    // Enabled needs a selection, no search for leftovers and no running app, all at once. Each of
    // the three conditions is broken on its own in one row, so dropping any of them from the rule
    // fails a case.
    const struct {
        bool selection, finding, running, enabled;
    } review[] = {
        {true, false, false, true}, {false, false, false, false}, {true, true, false, false},
        {true, false, true, false}, {false, true, true, false},
    };
    for (const auto& c : review)
        EXPECT_EQ(UninstallRules::reviewTrashEnabled(c.selection, c.finding, c.running), c.enabled);
    // The orphan list has no running app to wait for, so its rule takes just the selection and a
    // busy flag.
    EXPECT_TRUE(UninstallRules::orphanTrashEnabled(true, false));
    EXPECT_FALSE(UninstallRules::orphanTrashEnabled(false, false));
    EXPECT_FALSE(UninstallRules::orphanTrashEnabled(true, true));

    EXPECT_TRUE(UninstallRules::vendorNote(std::nullopt).isEmpty());
    EXPECT_EQ(UninstallRules::vendorNote("Editor"),
              QStringLiteral("Editor from the same maker is still installed and may use these"));
    // A negative count is clamped to zero before formatting, so a bad size never shows as a minus
    // number.
    EXPECT_EQ(UninstallRules::bytes(-5), UninstallRules::bytes(0));
}

// --- The tab over the model ---------------------------------------------------------------------

class UninstallTabTest : public test::CleanupViewModelTest {
protected:
    fs::path apps() const { return home() / "Applications"; }
    // Writes a bundle with nothing but an identifier in its property list, so it has no version to
    // show, plus a 9000-byte main file that gives it a size. temp.write() takes a path relative to
    // the temporary root, hence fs::relative().
    fs::path bundle(const std::string& name, const std::string& id) {
        const auto path =
            test::makeBundle(apps(), name, PropertyValue::Dictionary{{"CFBundleIdentifier", id}});
        temp.write(fs::relative(path / "Contents/MacOS/main", temp.path()).string(), std::string(9000, 'x'));
        return path;
    }
    // Settings are null here, and revealed paths are recorded instead of opened. The tab gets the
    // simulated workspace and main queue, so tests control app launches and time. It must be
    // shown, because isVisible() on a child is false while its window is hidden.
    std::unique_ptr<UninstallTab> tab(UninstallModel& m) {
        auto made = std::make_unique<UninstallTab>(UninstallTab::Dependencies{
            m, nullptr, home().string(), [this](const std::string& path) { revealed.push_back(path); },
            &test::simulatedHost().workspace, &test::simulatedHost().mainQueue});
        made->resize(800, 600);
        made->show();
        return made;
    }
    // Searches the whole subtree at the moment of the call, so it reflects the rows that exist
    // then. Call it again after anything that changes the list, such as a new query.
    std::vector<UninstallRow*> rows(QWidget* face) {
        const auto found = face->findChildren<UninstallRow*>();
        return {found.begin(), found.end()};
    }
    // Returns null when no box is open, which callers use to check that a click really raised one.
    QMessageBox* confirmation(QWidget& root) { return root.findChild<QMessageBox*>(QStringLiteral("confirmation")); }
    // ASSERT_NE needs a function returning void, and when it fails it leaves only this helper. The
    // pass through the event loop lets work posted by the click run before the caller goes on.
    void answer(QWidget& root, const char* button) {
        QMessageBox* box = confirmation(root);
        ASSERT_NE(box, nullptr);
        box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        QApplication::processEvents();
    }
    // Uses EXPECT rather than ASSERT because the function returns a value; the message names the
    // missing widget.
    template <typename T>
    T* child(QWidget& root, const char* name) {
        T* found = root.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(UninstallTabTest, WithoutBundlesTheChooserShowsItsEmptyState) {
    auto m = model({});
    auto view = tab(m->uninstall());
    EXPECT_EQ(view->currentFace(), view->chooser());
    auto* area = child<QStackedWidget>(*view, "appsArea");
    EXPECT_TRUE(m->uninstall().isLoadingApps()); // showing the chooser loads the list
    // Page 0 is the placeholder page. It is current while the list loads and stays current when
    // the load finds nothing, when its title changes to the empty message.
    EXPECT_EQ(area->currentIndex(), 0);
    settle();
    const auto* title = area->currentWidget()->findChild<QLabel*>(QStringLiteral("placeholderTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("No Apps to Remove"));
    EXPECT_FALSE(child<QPushButton>(*view, "uninstallApps")->isEnabled());
}

TEST_F(UninstallTabTest, TicksDriveTheBatchAndOnlyAConfirmedBatchMoves) {
    const auto editor = bundle("Editor.app", "com.example.editor");
    const auto viewer = bundle("Viewer.app", "com.example.viewer");
    auto m = model({});
    auto view = tab(m->uninstall());
    settle();
    auto shown = rows(view->chooser());
    ASSERT_EQ(shown.size(), 2u);
    // The clicks go through the row widgets, so the next check proves that a tick reaches the
    // model's selection, which is keyed by bundle path.
    for (auto* row : shown)
        row->tick()->click();
    EXPECT_EQ(m->uninstall().appSelection(), (PathSet{editor.string(), viewer.string()}));
    auto* batch = child<QPushButton>(*view, "uninstallApps");
    EXPECT_EQ(batch->text(), QStringLiteral("Uninstall 2 Apps…"));
    ASSERT_TRUE(batch->isEnabled());

    // A search hides a row but keeps its tick.
    m->uninstall().setAppQuery("edit");
    // The rows are looked up again because the query changed them. The button counts the model's
    // selection, not the visible rows, so it still says 2 with one row on show.
    EXPECT_EQ(rows(view->chooser()).size(), 1u);
    EXPECT_EQ(batch->text(), QStringLiteral("Uninstall 2 Apps…"));
    m->uninstall().setAppQuery("");

    batch->click();
    ASSERT_NE(confirmation(*view), nullptr);
    // The expected size comes from the model, so this checks that the box quotes the same total
    // without fixing a number that depends on how sizes are measured.
    EXPECT_EQ(confirmation(*view)->text(),
              QStringLiteral("Move 2 app(s) and what they left, %1, to the Trash?")
                  .arg(UninstallRules::bytes(m->uninstall().selectedAppsBytes())));
    answer(*view, "confirmCancel");
    settle();
    EXPECT_TRUE(fs::exists(editor));
    // Cancelling keeps both the files and the ticks, which is why the button can be clicked again
    // straight away without ticking anything.
    EXPECT_EQ(m->uninstall().appSelection().size(), 2u);

    batch->click();
    answer(*view, "confirmAction");
    settle();
    EXPECT_FALSE(fs::exists(editor));
    EXPECT_FALSE(fs::exists(viewer));
    // Moved apps must leave the selection, or the button would go on counting bundles that no
    // longer exist.
    EXPECT_TRUE(m->uninstall().appSelection().empty());
}

TEST_F(UninstallTabTest, ADroppedAppOpensItsReviewAndARefusalStaysOnTheChooser) {
    const auto outer = bundle("Outer.app", "com.example.outer");
    // A second bundle placed in Outer's Contents folder: its path ends in .app and passes the drop
    // rule, so the refusal has to come from the later check on where it sits.
    const auto inner = test::makeBundle(outer / "Contents", "Inner.app",
                                        PropertyValue::Dictionary{{"CFBundleIdentifier", "com.example.inner"}});
    auto m = model({});
    auto view = tab(m->uninstall());
    settle();
    // Plays a whole drag: enter, then drop, then the work the drop started. The mime data lives on
    // the stack and is only borrowed by both events, which works because sendEvent() delivers them
    // before returning.
    const auto drop = [&](const std::vector<fs::path>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->chooser(), &enter);
        // The outline appears for every drop made here, even the text file, so entering does not
        // judge whether the file is an app. That is decided on the drop.
        EXPECT_TRUE(view->chooser()->isDropTargeted());
        EXPECT_TRUE(view->chooser()->findChild<QWidget*>(QStringLiteral("dropOutline"))->isVisible());
        QDropEvent event(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->chooser(), &event);
        // The highlight has to go on the drop itself, before settle(), whether or not the app is
        // then accepted.
        EXPECT_FALSE(view->chooser()->isDropTargeted());
        EXPECT_FALSE(view->chooser()->findChild<QWidget*>(QStringLiteral("dropOutline"))->isVisible());
        settle();
    };

    // Not an application, so acceptsDrop() gives nothing and the chooser stays.
    drop({home() / "notes.txt"});
    EXPECT_EQ(view->currentFace(), view->chooser());
    drop({inner});
    EXPECT_EQ(view->currentFace(), view->chooser());
    auto* refusal = child<QLabel>(*view, "uninstallRefusal");
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_TRUE(refusal->text().contains(QStringLiteral("Inner is a link or sits inside another app")));

    // The first path decides: Outer opens its review, and Inner, refused a moment ago on its own,
    // is ignored in second place.
    drop({outer, inner});
    EXPECT_EQ(view->currentFace(), view->review());
    EXPECT_EQ(child<QLabel>(*view, "reviewName")->text(), QStringLiteral("Outer"));
    // The bundle has no version, so the subtitle is the bare identifier.
    EXPECT_EQ(child<QLabel>(*view, "reviewSubtitle")->text(), QStringLiteral("com.example.outer"));
}

TEST_F(UninstallTabTest, TheReviewWaitsForTheAppToEndAndMovesOnlyWhenConfirmed) {
    const auto app = bundle("Editor.app", "com.example.editor");
    make("Library/Caches/Editor/cache"); // by name: unticked
    auto m = model({});
    auto view = tab(m->uninstall());
    settle();
    // The pair is a process number and the bundle path. It is set before the review opens, so the
    // review's first look already finds the app running.
    bundles.setRunning({{41, app.string()}});
    m->uninstall().prepareUninstall(app.string());
    auto* trash = child<QPushButton>(*view, "trashReview");
    // The review opens; its listing still waits.
    auto examine = std::move(pending);
    // A moved-from container is left in an unspecified state, so it is cleared before new work is
    // queued into it.
    pending.clear();
    // Runs only the work queued so far. Whatever these jobs or the main queue add lands in pending
    // and waits, which freezes the review between opening and having its list. Calling settle()
    // here would skip that state.
    for (auto& work : examine)
        work();
    test::simulatedHost().mainQueue.runUntilIdle();
    EXPECT_TRUE(m->uninstall().isFindingLeftovers());
    // Disabled because leftovers are still being looked for; further down it is disabled because
    // the app runs. The two causes are checked separately.
    EXPECT_FALSE(trash->isEnabled());
    settle();

    ASSERT_EQ(view->currentFace(), view->review());
    auto items = rows(view->review());
    ASSERT_EQ(items.size(), 2u);
    // The app comes first and starts ticked. The cache folder matches only the name "Editor",
    // which another app could share, so the user has to tick it.
    EXPECT_TRUE(items[0]->tick()->isChecked());
    EXPECT_FALSE(items[1]->tick()->isChecked());
    auto* warning = child<QWidget>(*view, "runningWarning");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_FALSE(trash->isEnabled());

    child<QPushButton>(*view, "quitApp")->click();
    settle();
    // Quitting only sends the request, recorded here as process 41. The simulated app stays listed
    // as running until the test empties the list.
    EXPECT_EQ(bundles.terminated(), std::vector<std::int32_t>{41});
    // The application ends: any termination makes the review look again.
    bundles.setRunning({});
    // An unrelated app starts and quits. The event serves only as a prompt: the review asks again
    // whether its own app runs, so the identifier need not match.
    test::simulatedHost().workspace.launch("org.example.other");
    test::simulatedHost().workspace.quit("org.example.other");
    settle();
    EXPECT_FALSE(warning->isVisible());
    ASSERT_TRUE(trash->isEnabled());

    // Open again; it ends without the desktop telling: the review looks again every two seconds.
    bundles.setRunning({{43, app.string()}});
    // Makes the review notice process 43, which started without any workspace event, and so brings
    // the warning back.
    m->uninstall().refreshUninstallAppIsRunning();
    settle();
    EXPECT_TRUE(warning->isVisible());
    bundles.setRunning({});
    // After 1.0 second the app has already ended but the two-second check is not yet due, so the
    // warning stays. The further 1.5 seconds make 2.5 in total, past the check, and it goes.
    test::simulatedHost().mainQueue.advance(1.0);
    settle();
    EXPECT_TRUE(warning->isVisible());
    test::simulatedHost().mainQueue.advance(1.5);
    settle();
    EXPECT_FALSE(warning->isVisible());

    // These row pointers were taken before the running checks, so those checks must update the
    // warning without rebuilding the rows.
    items[1]->tick()->click(); // tick the name match as well
    EXPECT_EQ(m->uninstall().uninstallSelection().size(), 2u);
    trash->click();
    EXPECT_EQ(confirmation(*view)->text(),
              QStringLiteral("Move 2 item(s), %1, to the Trash?")
                  .arg(UninstallRules::bytes(m->uninstall().selectedUninstallBytes())));
    // No password is ever asked here: a bundle the user may not change simply stays.
    EXPECT_EQ(
        confirmation(*view)->informativeText(),
        QStringLiteral("They stay recoverable from the Trash until you empty it. An app installed by another "
                       "user, in a folder you may not change, stays where it is, and so does what it left."));
    answer(*view, "confirmCancel");
    settle();
    EXPECT_TRUE(fs::exists(app));

    // Unticks the app, leaving the cache folder as the only item, to prove that the move follows
    // the ticks and not the app under review.
    items[0]->tick()->click(); // the app itself stays
    trash->click();
    answer(*view, "confirmAction");
    settle();
    EXPECT_TRUE(fs::exists(app));
    EXPECT_FALSE(fs::exists(home() / "Library/Caches/Editor"));
    // A finished move closes the review and returns to the chooser, even though the app itself was
    // kept.
    EXPECT_EQ(view->currentFace(), view->chooser());
}

TEST_F(UninstallTabTest, AFlatpaksConfirmationsSayItIsUninstalledRatherThanMovedToTheTrash) {
    // Builds a Flatpak installation under the temporary root. The returned path identifies the app
    // to the model just as a bundle path does.
    test::InstalledAppFolders at{temp.path()};
    const auto app = at.flatpak(at.userFlatpaks(), "org.test.Hello", "Hello Test");
    auto m = model({});
    auto view = tab(m->uninstall());
    settle();
    auto shown = rows(view->chooser());
    ASSERT_EQ(shown.size(), 1u);
    shown[0]->tick()->click();
    child<QPushButton>(*view, "uninstallApps")->click();
    ASSERT_NE(confirmation(*view), nullptr);
    // The batch can mix kinds of apps, so its text separates Flatpak apps, which cannot come back,
    // from everything else, which can.
    EXPECT_EQ(confirmation(*view)->informativeText(),
              QStringLiteral("Apps that are open are skipped. Files matched only by an app's name stay: open the "
                             "app's details to review them. Flatpak apps are uninstalled through Flatpak and can't "
                             "be brought back from the Trash; everything else stays recoverable there until you "
                             "empty it."));
    answer(*view, "confirmCancel");
    settle();

    // Opens the same app by itself, because the review words its confirmation separately from the
    // batch.
    m->uninstall().prepareUninstall(app.string());
    settle();
    ASSERT_EQ(view->currentFace(), view->review());
    auto* trash = child<QPushButton>(*view, "trashReview");
    ASSERT_TRUE(trash->isEnabled());
    trash->click();
    ASSERT_NE(confirmation(*view), nullptr);
    // The app and its leftovers have different fates: the app is gone for good, the leftovers stay
    // in the Trash. The sentence about the administrator appears even though this app sits in the
    // user's own installation.
    EXPECT_EQ(confirmation(*view)->informativeText(),
              QStringLiteral("The app is uninstalled through Flatpak and can't be brought back from the Trash; "
                             "what it left stays recoverable there until you empty it. An app installed for every "
                             "user asks for the administrator first; refused, it stays, and so does what it left."));
    answer(*view, "confirmCancel");
    settle();
    // Both confirmations were cancelled, so the test covers wording only and no uninstall is
    // started.
    EXPECT_TRUE(fs::exists(app));
}

TEST_F(UninstallTabTest, TheOrphanListTicksNothingAndClosesWithDone) {
    bundle("Editor.app", "com.example.editor");
    // Editor is registered as installed, so com.example.viewer shares a maker with it through the
    // com.example prefix, while org.other.tool has no installed relative.
    bundles.registerCopy("com.example.editor", (apps() / "Editor.app").string());
    make("Library/Application Support/com.example.viewer/data");
    make("Library/Preferences/org.other.tool.plist");
    auto m = model({});
    auto view = tab(m->uninstall());
    settle();
    m->uninstall().findOrphans();
    // The face changes at once, before the search has run. Until settle() the list shows page 0
    // and its button is off.
    EXPECT_EQ(view->currentFace(), view->orphanList());
    auto* trash = child<QPushButton>(*view, "trashOrphans");
    EXPECT_FALSE(trash->isEnabled());
    EXPECT_EQ(child<QStackedWidget>(*view, "orphansArea")->currentIndex(), 0);
    settle();

    const auto notes = view->orphanList()->findChildren<QLabel*>(QStringLiteral("vendorNote"));
    ASSERT_EQ(notes.size(), 1u); // only the maker with an installed application
    EXPECT_EQ(notes[0]->text(), QStringLiteral("Editor from the same maker is still installed and may use these"));
    auto items = rows(view->orphanList());
    ASSERT_EQ(items.size(), 2u);
    for (auto* row : items)
        EXPECT_FALSE(row->tick()->isChecked());
    EXPECT_FALSE(trash->isEnabled());
    items[0]->tick()->click();
    EXPECT_TRUE(trash->isEnabled());
    trash->click();
    answer(*view, "confirmCancel");
    settle();
    EXPECT_TRUE(fs::exists(home() / "Library/Application Support/com.example.viewer"));

    // Done drops the groups and the ticks from the model. With no groups left the face rule falls
    // back to the chooser, and reopening the list cannot bring back an old selection.
    child<QPushButton>(*view, "orphansDone")->click();
    EXPECT_FALSE(m->uninstall().orphanGroups());
    EXPECT_TRUE(m->uninstall().orphanSelection().empty());
    EXPECT_EQ(view->currentFace(), view->chooser());
}

TEST_F(UninstallTabTest, TheOrphanListShowsARemovedFlatpaksPrivateHomeWhereItIs) {
    // Two traces of the same identifier: the private home under .var/app, which is user data, and
    // files in Flatpak's own installation folder. Only the first may be offered.
    make(".var/app/org.example.Gone/data/notes", 8000);
    make(".local/share/flatpak/app/org.example.Gone/files", 100);
    auto m = model({});
    auto view = tab(m->uninstall());
    settle();
    m->uninstall().findOrphans();
    settle();
    auto items = rows(view->orphanList());
    ASSERT_EQ(items.size(), 1u);
    // The row keeps the full path for acting on it, while the title shortens the home folder to
    // "~".
    EXPECT_EQ(items[0]->path(), at(".var/app/org.example.Gone"));
    EXPECT_EQ(items[0]->findChild<QLabel*>(QStringLiteral("rowTitle"))->text(),
              QStringLiteral("~/.var/app/org.example.Gone"));
    items[0]->tick()->click();
    child<QPushButton>(*view, "trashOrphans")->click();
    answer(*view, "confirmAction");
    settle();
    EXPECT_FALSE(fs::exists(home() / ".var/app/org.example.Gone"));
    // The folder lands in the Trash under its last path component with its contents intact, and
    // Flatpak's own folder is untouched.
    EXPECT_TRUE(fs::exists(home() / ".local/share/Trash/files/org.example.Gone/data/notes"));
    EXPECT_TRUE(fs::exists(home() / ".local/share/flatpak/app/org.example.Gone/files"));
}

TEST_F(UninstallTabTest, TheRemovalNoticeCheckboxEditsTheSettingAndAsksForPermissionWhenTurnedOn) {
    int permissionRequests = 0;
    // The callback stands for the system's permission prompt; counting its calls shows when the
    // user would be asked.
    SettingsViewModel settings(nullptr, test::simulatedHost().log, [&] { ++permissionRequests; });
    auto m = model({});
    // Built directly rather than through tab() because this test needs real settings; the reveal
    // action, workspace and queue are left empty.
    UninstallTab view({m->uninstall(), &settings, home().string(), {}, nullptr, nullptr});
    view.show();
    settle();
    auto* alerts = child<QCheckBox>(view, "removedAppAlerts");
    EXPECT_EQ(alerts->isChecked(), settings.settings().removedAppAlerts);
    alerts->setChecked(false);
    EXPECT_FALSE(settings.settings().removedAppAlerts);
    // Turning the notice off needs no permission, so the count stays at 0 and rises to 1 only when
    // it is turned on.
    EXPECT_EQ(permissionRequests, 0);
    alerts->setChecked(true);
    EXPECT_TRUE(settings.settings().removedAppAlerts);
    EXPECT_EQ(permissionRequests, 1);
    // Changes the setting behind the widget's back: the binding works both ways, so the box must
    // follow the settings as well as edit them.
    settings.update([](AppSettings& s) { s.removedAppAlerts = false; });
    EXPECT_FALSE(alerts->isChecked());
}

// --- Reaching the tab from a notice -------------------------------------------------------------

TEST_F(UninstallTabTest, ARemovalNoticeOpensTheUninstallTabOnTheRemovedAppsLeftovers) {
    make("Library/Application Support/com.example.gone/data");
    // The removed app is remembered by identifier with its name and former path. No bundle is
    // created there, so the review has to work from this record and the leftovers.
    removedApps["com.example.gone"] = {AppRemoval::App{"com.example.gone", "Gone"},
                                       (apps() / "Gone.app").string()};
    auto m = model({});
    AppNavigationState navigation(test::simulatedHost().log, test::simulatedHost().mainQueue);
    // Navigation knows only the identifier from the route and hands it on; finding the app is the
    // model's job.
    navigation.setLeftoversHandler([&](const std::string& id) { m->uninstall().showLeftovers(id); });
    // Supplies a widget for the uninstall tab and null for the others, so the page can be tested
    // without building them. The parent owns the returned tab, as usual in Qt.
    const auto factory = [this](CleanupView::Tab tab, CleanupViewModel& model, QWidget* parent) -> QWidget* {
        if (tab != CleanupView::Tab::uninstall)
            return nullptr;
        return new UninstallTab({model.uninstall(), nullptr, home().string(), {}, nullptr, nullptr}, parent);
    };

    // Raised before the page exists: the page opens on the tab.
    navigation.handleNotificationRoute("/cleanup/uninstall/com.example.gone");
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::cleanup);
    settle();
    // The request waits in the model as a flag because no page exists yet to act on it.
    EXPECT_TRUE(m->uninstall().opensUninstallTab());
    CleanupView page(*m, home().string(), factory);
    EXPECT_EQ(page.currentTab(), CleanupView::Tab::uninstall);
    // The page clears the flag once it has switched. Left set, it would pull the user back to this
    // tab the next time it was read.
    EXPECT_FALSE(m->uninstall().opensUninstallTab());
    auto* shown = page.findChild<UninstallTab*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->currentFace(), shown->review());
    EXPECT_EQ(child<QLabel>(page, "reviewSubtitle")->text(), QStringLiteral("Removed · com.example.gone"));

    // Raised while another tab shows: the page switches.
    page.selectTab(CleanupView::Tab::largeFiles);
    navigation.handleNotificationRoute("/cleanup/uninstall/com.example.gone");
    settle();
    EXPECT_EQ(page.currentTab(), CleanupView::Tab::uninstall);
    EXPECT_FALSE(m->uninstall().opensUninstallTab());

    // An identifier nobody remembers, or the bare route, only selects the page.
    page.selectTab(CleanupView::Tab::junk);
    // Selects another section first, so the later checks prove that the route itself brought the
    // sidebar back to cleanup.
    navigation.setSidebarSelection(SidebarSection::system);
    navigation.handleNotificationRoute("/cleanup/uninstall/com.example.unknown");
    settle();
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::cleanup);
    // With no record for the identifier there is nothing to review, so the tab the user left open
    // stays.
    EXPECT_EQ(page.currentTab(), CleanupView::Tab::junk);
    navigation.setSidebarSelection(SidebarSection::system);
    // No identifier follows the page, so nothing is looked up and the section is selected without
    // waiting for queued work.
    navigation.handleNotificationRoute("/cleanup");
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::cleanup);
}

} // namespace
} // namespace corvella
