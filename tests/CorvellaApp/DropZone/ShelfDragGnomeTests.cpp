// A shelf item dragged into GNOME's file manager (Files) in real GNOME Shell sessions (X11 on Xvfb,
// and headless Wayland, where the tile runs on Xwayland and Files natively): the tile in a process
// of its own above a Files window that shows a folder, the drag made with the session's own
// pointer. The file arrives in the folder as a copy and the original stays where it was; Files
// keeps running. Skipped where GNOME Shell or Files cannot start.
#include "Host/Linux/Files/KernelFile.h"
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/GnomeShellSession.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace KernelFile = corvella::host::KernelFile;
using corvella::test::GnomeShellSession;

namespace {

const std::string helper = CORVELLA_SHELF_DRAG_HELPER;

using ShelfDragGnomeTest = corvella::test::DesktopSessionTest<GnomeShellSession>;

TEST_P(ShelfDragGnomeTest, AShelfFileDraggedIntoFilesArrivesThereAsACopyAndTheOriginalStays) {
    if (session_->run("sh", {"-c", "command -v nautilus"}).exitCode != 0)
        GTEST_SKIP() << "GNOME's file manager (nautilus) is not installed (scripts/install-deps installs it)";
    const char* debug = std::getenv("CORVELLA_GNOME_DEBUG");
    const std::string prefix = GetParam() == GnomeShellSession::Kind::x11 ? "x11-" : "wayland-";
    const std::filesystem::path shots = debug ? std::filesystem::path(debug) : session_->logFolder();

    const std::filesystem::path base = session_->home() / ("shelf-drag-" + prefix);
    const std::filesystem::path documents = base / "documents";
    const std::filesystem::path elsewhere = base / "elsewhere";
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(elsewhere);
    const std::filesystem::path original = documents / "notes on the shelf.txt";
    std::ofstream(original) << "the user's own notes\n";

    // Files maximized over the folder the file is to go to, then the tile above it.
    ASSERT_EQ(
        session_->run("gsettings", {"set", "org.gnome.nautilus.window-state", "maximized", "true"}).exitCode,
        0);
    auto files = session_->launch("nautilus", {"--new-window", elsewhere.string()});
    QTest::qWait(4000);
    ASSERT_TRUE(files->isRunning()) << "Files did not start; see " << session_->logFile();
    auto tile = session_->launch(helper, {original.string()});
    QTest::qWait(2500);
    ASSERT_TRUE(tile->isRunning()) << "see " << session_->logFile();
    session_->screenshot(shots / (prefix + "shelf-drag-before.png"));

    // From the tile to the empty part of the folder's view.
    ASSERT_TRUE(session_->drag(120, 200, 900, 600));
    const std::filesystem::path arrived = elsewhere / original.filename();
    const bool copied = QTest::qWaitFor([&] { return std::filesystem::exists(arrived); }, 15000);
    QTest::qWait(1500); // Files shows the new file
    session_->screenshot(shots / (prefix + "shelf-drag-after.png"));
    EXPECT_TRUE(copied) << "the file never arrived; see " << session_->logFolder();
    if (copied) {
        EXPECT_EQ(KernelFile::read(arrived).value_or(""), "the user's own notes\n");
    }
    EXPECT_TRUE(std::filesystem::exists(original)) << "the user's file was taken away";
    EXPECT_TRUE(files->isRunning()) << "Files ended; see " << session_->logFolder();

    if (HasFailure()) {
        // What the tile and Files said: the tile logs how each drag ended.
        for (const auto& entry : std::filesystem::directory_iterator(session_->logFolder())) {
            if (entry.path().extension() != ".log" || entry.path().filename() == "session.log")
                continue;
            const std::string text = KernelFile::read(entry.path()).value_or("");
            std::fprintf(stderr, "%s:\n%s\n", entry.path().filename().c_str(),
                         text.substr(text.size() > 4000 ? text.size() - 4000 : 0).c_str());
        }
    }
    tile->terminate();
    tile->waitForExit();
    session_->run("nautilus", {"--quit"});
    files->waitForExit();
    session_->run("gsettings", {"reset", "org.gnome.nautilus.window-state", "maximized"});
}

INSTANTIATE_TEST_SUITE_P(Sessions, ShelfDragGnomeTest,
                         ::testing::Values(GnomeShellSession::Kind::x11, GnomeShellSession::Kind::wayland),
                         corvella::test::kindTestName);

} // namespace
