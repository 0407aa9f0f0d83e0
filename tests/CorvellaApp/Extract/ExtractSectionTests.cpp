#include "CorvellaApp/Extract/ArchiveDefaults.h"
#include "CorvellaApp/Extract/ExtractSection.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Widgets/PaddedButton.h"
#include "CorvellaApp/Widgets/ProgramIcon.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/SimulatedServices.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QResource>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace corvella;

namespace {

const std::string own(ArchiveDesktopEntry::desktopId);

TEST(ArchiveDefaultsTest, TheProgramIsTheDefaultOnlyWhenItOpensEveryType) {
    // A fresh object instead of the shared host's, so the list of queries starts out empty.
    host::SimulatedDefaultApplications applications;
    const std::vector<std::string> types = {"application/zip", "application/x-7z-compressed"};
    // No types: true without asking.
    EXPECT_TRUE(ArchiveDefaults::areCorvella(applications, {}));
    EXPECT_TRUE(applications.queried.empty());

    EXPECT_FALSE(ArchiveDefaults::areCorvella(applications, types)); // none set
    // One type of two isn't enough: the zip entry matches, the 7z entry names another program, and
    // the answer is still false.
    applications.defaults = {{"application/zip", own}, {"application/x-7z-compressed", "other.desktop"}};
    EXPECT_FALSE(ArchiveDefaults::areCorvella(applications, types));
    applications.defaults["application/x-7z-compressed"] = own;
    EXPECT_TRUE(ArchiveDefaults::areCorvella(applications, types));
}

TEST(ArchiveDefaultsTest, AFailedTypeDoesNotStopTheNext) {
    host::SimulatedHost& sim = test::simulatedHost();
    sim.defaultApplications.refused = {"application/zip"};
    const std::vector<std::string> types = {"application/zip", "application/x-7z-compressed"};
    ArchiveDefaults::makeCorvella(sim.defaultApplications, types, sim.log);
    // Both types were requested in the given order, although the first one was refused.
    EXPECT_EQ(sim.defaultApplications.setRequests, types);
    EXPECT_EQ(sim.defaultApplications.defaultApplication("application/x-7z-compressed"), own);
    EXPECT_FALSE(ArchiveDefaults::areCorvella(sim.defaultApplications, types));
    sim.defaultApplications.refused.clear();
    // With nothing refused any more, the run covers the full list of types, which is what the
    // check below, given no list of its own, goes by.
    ArchiveDefaults::makeCorvella(sim.defaultApplications, ArchiveDefaults::types(test::extractServices()),
                                  sim.log);
    EXPECT_TRUE(ArchiveDefaults::areCorvella(test::extractServices()));
}

TEST(ArchiveDefaultsTest, TheDesktopEntryNamesTheRunningExecutable) {
    host::SimulatedHost& sim = test::simulatedHost();
    ArchiveDefaults::installDesktopEntry(test::extractServices());
    // Stops the test here when the entry is missing, since the lookup below would otherwise insert
    // an empty one and compare against that.
    ASSERT_TRUE(sim.defaultApplications.entries.contains(own));
    EXPECT_EQ(sim.defaultApplications.entries[own],
              ArchiveDesktopEntry::text(sim.paths.executablePath().string()));
}

// The entry names the icon "corvella": a copy of the program's own goes into the user's hicolor
// theme with it, so a build that was never installed shows its icon too; a stale copy is replaced.
TEST(ArchiveDefaultsTest, TheDesktopEntryComesWithTheIconItNames) {
    host::SimulatedHost& sim = test::simulatedHost();
    const std::filesystem::path icon = sim.paths.applicationSupport / "icons/hicolor/scalable/apps/corvella.svg";
    ASSERT_EQ(userProgramIconPath(sim.paths.applicationSupport), icon);
    const QByteArray builtIn = QResource(QStringLiteral(":/icons/corvella.svg")).uncompressedData();
    // An empty resource would equal what read() returns for a missing file, and the comparisons
    // below would then prove nothing.
    ASSERT_FALSE(builtIn.isEmpty());
    // Opens the file anew on every call, so it sees what the latest install wrote.
    const auto read = [&icon] {
        std::ifstream file(icon, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };

    ArchiveDefaults::installDesktopEntry(test::extractServices());
    EXPECT_NE(sim.defaultApplications.entries[own].find("Icon=corvella\n"), std::string::npos);
    EXPECT_EQ(read(), builtIn.toStdString());

    // Puts different contents in place of the icon, so the second install has to compare or
    // overwrite; finding a file there isn't enough.
    std::ofstream(icon, std::ios::trunc) << "<svg/>";
    ArchiveDefaults::installDesktopEntry(test::extractServices());
    EXPECT_EQ(read(), builtIn.toStdString());
    // The empty path stands for an unknown data folder. Joined with the icon's relative path it
    // would point below the working folder, so the install has to refuse.
    EXPECT_FALSE(installUserProgramIcon(sim.host().fileOperations, {}))
        << "no data folder: nothing is written beside the working folder";
}

// Supplies the section with answers the test controls. Tests create the section themselves, after
// setting the fields, because it already reads them while it is built.
class ExtractSectionTest : public ::testing::Test {
protected:
    // The callbacks capture this and read the fields at call time, so a test can change an answer
    // under a living section and watch when it is picked up.
    ExtractSection::Defaults defaults() {
        return {
            .areCorvella =
                [this] {
                    ++reads;
                    return isDefault;
                },
            .makeCorvella =
                [this](const host::Lifetime& owner, std::function<void()> done) {
                    ++runs;
                    // As the real run does, nothing is handed back once the section is gone.
                    pending = owner.guard(std::move(done));
                },
            .rarReader = [this] { return rarReader; },
        };
    }
    // These look up children by object name in the current section, so they need a section to
    // exist, and renaming a widget makes them return null.
    QLabel* note() { return section->findChild<QLabel*>("extractNote"); }
    QLabel* status() { return section->findChild<QLabel*>("extractDefaultStatus"); }
    QPushButton* button() { return section->findChild<QPushButton*>("extractMakeDefault"); }

    host::SimulatedHost& sim = test::simulatedHost();
    std::shared_ptr<DatabaseQueue> queue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    // Uses queue and sim, so it has to be declared after both.
    SettingsViewModel viewModel{queue, sim.log, [] {}};
    bool isDefault = false;
    RarSupport::Reader rarReader = RarSupport::Reader::sevenZip;
    int reads = 0;
    int runs = 0;
    // Empty until the button has been clicked; calling it before that throws.
    std::function<void()> pending;
    // Declared last so that it is destroyed first, while the view model and the fields its
    // callbacks read still exist.
    std::unique_ptr<ExtractSection> section;
};

TEST_F(ExtractSectionTest, StatusAndButtonFollowTheDefaultOpener) {
    for (const bool value : {true, false}) {
        SCOPED_TRACE(value ? "the default opener" : "not the default opener");
        isDefault = value;
        section = std::make_unique<ExtractSection>(viewModel, defaults());
        EXPECT_EQ(status()->text(), value ? "Corvella opens RAR, 7z and other archives."
                                          : "Another app opens RAR or 7z files now.");
        // The button is offered only while there is something to change.
        EXPECT_EQ(button()->isEnabled(), !value);
        EXPECT_EQ(section->title(), "Extract");
        EXPECT_EQ(button()->text(), "Open Them with Corvella");
    }
}

TEST_F(ExtractSectionTest, TheButtonsCaptionKeepsClearOfItsFrameEnabledOrNot) {
    for (const bool value : {true, false}) {
        SCOPED_TRACE(value ? "disabled" : "enabled");
        isDefault = value;
        section = std::make_unique<ExtractSection>(viewModel, defaults());
        // Gives the section a fixed width and its own preferred height, so the layout assigns the
        // button a definite size once shown.
        section->resize(420, section->sizeHint().height());
        section->show();
        QPushButton* makeDefault = button();
        // Measures the caption as it is drawn: with this flag an ampersand that marks a shortcut
        // key takes no width.
        const int caption = makeDefault->fontMetrics().size(Qt::TextShowMnemonic, makeDefault->text()).width();
        EXPECT_GE(makeDefault->width(), caption + 2 * PaddedButton::captionAir);
        // The minimum matters as well as the current width, since a layout may shrink the button
        // down to it when space is short.
        EXPECT_GE(makeDefault->minimumSizeHint().width(), caption + 2 * PaddedButton::captionAir);
    }
}

TEST_F(ExtractSectionTest, FollowsALanguageSwitch) {
    test::ScopedInterfaceLanguage language;
    section = std::make_unique<ExtractSection>(viewModel, defaults());
    // The section already exists at this point, so its title, button and status must be replaced
    // in place, not just chosen when it is built.
    language.use("vi");
    EXPECT_EQ(section->title(), QStringLiteral("Giải nén"));
    EXPECT_EQ(button()->text(), QStringLiteral("Mở chúng bằng Corvella"));
    EXPECT_EQ(status()->text(), QStringLiteral("Hiện một ứng dụng khác đang mở tệp RAR hoặc 7z."));
}

// RAR is claimed only where 7-Zip or bsdtar opens it, and the note says which program does.
TEST_F(ExtractSectionTest, RarIsClaimedOnlyWhereSomethingOpensIt) {
    using Reader = RarSupport::Reader;
    struct Case {
        Reader reader;
        bool isDefault;
        const char* status;
        // A fragment the note must contain, not the whole text.
        const char* noteSays;
    };
    const Case cases[] = {
        {Reader::sevenZip, true, "Corvella opens RAR, 7z and other archives.", "RAR, 7z, ZIP"},
        {Reader::bsdtar, true, "Corvella opens RAR, 7z and other archives.", "and RAR by bsdtar"},
        {Reader::bsdtar, false, "Another app opens RAR or 7z files now.", "Encrypted RAR archives can't be opened."},
        {Reader::none, true, "Corvella opens 7z and other archives.", "RAR archives need bsdtar"},
        {Reader::none, false, "Another app opens 7z files now.", "(the libarchive-tools package)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        rarReader = c.reader;
        isDefault = c.isDefault;
        section = std::make_unique<ExtractSection>(viewModel, defaults());
        EXPECT_EQ(status()->text(), c.status);
        EXPECT_TRUE(note()->text().contains(c.noteSays)) << note()->text().toStdString();
        // The note may list RAR next to 7z only when 7-Zip reads both; with bsdtar or no reader
        // that wording must be absent.
        EXPECT_EQ(note()->text().contains("RAR, 7z"), c.reader == Reader::sevenZip);
    }
    // bsdtar installed while the page was away: the next showing claims RAR again.
    section->show();
    // The loop ended with no reader and another default opener, so the status goes from naming 7z
    // alone to naming RAR or 7z.
    rarReader = Reader::bsdtar;
    section->hide();
    section->show();
    EXPECT_EQ(status()->text(), "Another app opens RAR or 7z files now.");
    EXPECT_TRUE(note()->text().contains("and RAR by bsdtar"));
}

TEST_F(ExtractSectionTest, TheButtonRunsThenRereads) {
    section = std::make_unique<ExtractSection>(viewModel, defaults());
    section->show();
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    // No busy state while the run goes on.
    isDefault = true;
    // The state has changed underneath, but the section hasn't read it again, so button and status
    // still show the old answer.
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(status()->text(), "Another app opens RAR or 7z files now.");
    // Plays the end of the run, which makes the section read again and pick up the new state.
    pending();
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(status()->text(), "Corvella opens RAR, 7z and other archives.");
}

TEST_F(ExtractSectionTest, AChangeWhileShownIsIgnoredUntilTheSectionIsShownAgain) {
    section = std::make_unique<ExtractSection>(viewModel, defaults());
    section->show();
    isDefault = true;
    // Lets the event loop turn once, so an update queued by the section would show up here and
    // fail the check.
    QTest::qWait(1);
    EXPECT_EQ(status()->text(), "Another app opens RAR or 7z files now.");
    section->hide();
    section->show();
    EXPECT_EQ(status()->text(), "Corvella opens RAR, 7z and other archives.");
}

TEST_F(ExtractSectionTest, ARunEndingAfterTheSectionIsGoneDoesNothing) {
    section = std::make_unique<ExtractSection>(viewModel, defaults());
    QTest::mouseClick(button(), Qt::LeftButton);
    section.reset();
    // Building the section has already read the state, so the count is compared with this value,
    // not with zero.
    const int before = reads;
    // The guard around the stored callback sees that its owner is gone and drops the call, so the
    // destroyed section isn't touched.
    pending();
    EXPECT_EQ(reads, before);
}

// The desktop's own run works on the pool and hands its end back on the main thread: to the
// section that started it, and to none that is gone by then.
TEST_F(ExtractSectionTest, TheDesktopsRunRereadsOnlyASectionThatStillLives) {
    ExtractSection::Defaults desktop = ExtractSection::systemDefaults(test::extractServices());
    // Still asks the simulated desktop, but counts the reads. The run behind the button is left as
    // systemDefaults() made it, since that is what is tested here.
    desktop.areCorvella = [this] {
        ++reads;
        return ArchiveDefaults::areCorvella(test::extractServices());
    };
    // A fixed reader keeps the expected texts independent of the programs installed on the
    // machine.
    desktop.rarReader = [] { return RarSupport::Reader::sevenZip; };

    section = std::make_unique<ExtractSection>(viewModel, desktop);
    QTest::mouseClick(button(), Qt::LeftButton);
    // No waiting is needed: this test doesn't switch the simulated executor to threads, and the
    // pool work is done by the time the click returns. Only the hand-back still sits in the main
    // queue.
    EXPECT_TRUE(ArchiveDefaults::areCorvella(test::extractServices()))
        << "the run itself is done on the pool";
    EXPECT_EQ(status()->text(), "Another app opens RAR or 7z files now.") << "its end comes on a later turn";
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(status()->text(), "Corvella opens RAR, 7z and other archives.");
    EXPECT_FALSE(button()->isEnabled());

    // Makes the program lose its default again, so the new section has an enabled button and the
    // click starts another run.
    sim.defaultApplications.defaults.clear();
    section = std::make_unique<ExtractSection>(viewModel, desktop);
    QTest::mouseClick(button(), Qt::LeftButton);
    // Destroyed between the work on the pool and the hand-back, which is still queued; draining
    // the queue below must then cause no further read.
    section.reset();
    const int before = reads;
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(reads, before);
}

TEST_F(ExtractSectionTest, TheToggleBindsTheTrashSetting) {
    section = std::make_unique<ExtractSection>(viewModel, defaults());
    auto* toggle = section->findChild<QCheckBox*>("extractTrashArchives");
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    EXPECT_TRUE(viewModel.settings().extractTrashArchives);
    // The other direction: a change made through the view model has to reach the checkbox without
    // a click.
    viewModel.update([](AppSettings& settings) { settings.extractTrashArchives = false; });
    EXPECT_FALSE(toggle->isChecked());
}

} // namespace
