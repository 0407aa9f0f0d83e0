/*
 * Plays mouse events and drag data into a simulated drag monitor and checks when the drop zone
 * panel appears, where it stands and when it hides. A summoning needs start, then a press, then
 * drag data, then drag events that make a gesture, and the tests keep to that order. Event times
 * are passed in by hand, while the delay before hiding runs on the simulated main queue. The
 * pointer is measured upwards from the bottom of a 1440 × 900 screen and Qt positions downwards
 * from the top, hence the subtractions from 900.
 */
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "tests/CorvellaApp/DropZone/DropZoneTestSupport.h"
#include "tests/support/FileModes.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <fstream>

using namespace corvella;
using Type = host::GlobalMouseEvent::Type;

namespace {

class DropZoneControllerTest : public ::testing::Test {
protected:
    void press(double t = 0) { f.simulated.dragMonitor.send({Type::leftDown, t}); }
    void release(double t = 0) { f.simulated.dragMonitor.send({Type::leftUp, t}); }
    // The event carries only a type and a time, so the pointer has to be moved before it is sent.
    void dragTo(double x, double y, double t) {
        f.simulated.dragMonitor.pointer = {x, y};
        f.simulated.dragMonitor.send({Type::leftDragged, t});
    }
    // Back and forth by 40 points around x, 0.05 s apart, `count` samples.
    void shake(double x, double y, int count, double t0 = 0.1) {
        // With x = 400 and count = 6 the pointer goes 400, 440, 400, 440, 400, 440: five strokes
        // with four turns in a quarter of a second.
        for (int i = 0; i < count; ++i)
            dragTo(x + (i % 2 == 0 ? 0 : 40), y, t0 + 0.05 * i);
    }
    bool visible() const { return f.controller->isPanelVisible(); }

    test::DropZoneFixture f;
};

TEST_F(DropZoneControllerTest, StartEmptiesTheCacheAndFollowsTheSettingsWithOneMonitor) {
    const std::filesystem::path leftover = f.controller->cacheFolder() / "OLD" / "Picture.png";
    std::filesystem::create_directories(leftover.parent_path());
    std::ofstream(leftover) << "x";
    // The folder above the cache, as an earlier version left it.
    const std::filesystem::path above = f.controller->cacheFolder().parent_path();
    std::filesystem::permissions(above, std::filesystem::perms(0755));
    f.settings.dropZoneShake = false;
    f.settings.dropZoneTopEdge = false;
    f.controller->start();
    // The folder itself is gone, not only its contents.
    EXPECT_FALSE(std::filesystem::exists(f.controller->cacheFolder()));
    EXPECT_EQ(test::permissionsOf(above), 0700);
    EXPECT_EQ(f.simulated.dragMonitor.monitorCount(), 0u);

    f.changeSettings([](AppSettings& s) { s.dropZoneShake = true; });
    EXPECT_EQ(f.simulated.dragMonitor.monitorCount(), 1u);
    // The top edge is switched on before the shake goes off, so one gesture is wanted throughout.
    // The total of monitors installed stays 1, which shows that the running one was kept and not
    // replaced.
    f.changeSettings([](AppSettings& s) { s.dropZoneTopEdge = true; });
    f.changeSettings([](AppSettings& s) { s.dropZoneShake = false; });
    EXPECT_EQ(f.simulated.dragMonitor.monitorCount(), 1u);
    EXPECT_EQ(f.simulated.dragMonitor.monitorsInstalled(), 1u);
    f.changeSettings([](AppSettings& s) { s.dropZoneTopEdge = false; });
    EXPECT_EQ(f.simulated.dragMonitor.monitorCount(), 0u);
    EXPECT_FALSE(f.controller->hasMonitor());
}

TEST_F(DropZoneControllerTest, OnlyADragCarryingShelfTypesSoonAfterThePressSummons) {
    f.controller->start();
    struct Case {
        const char* name;
        // Drag events before the drag data is written; -1 never.
        int writeAfter;
        std::vector<std::string> types;
        bool summons;
    };
    // The last row and the fourth mark the boundary. Data written before index 19 is there for the
    // 20th event and counts; before index 20, twenty events have already passed without it and the
    // press is given up. One known type among foreign ones is enough.
    const Case cases[] = {
        {"no drag data (moving a window)", -1, {}, false},
        {"foreign types", 0, {"application/x-window-tab"}, false},
        {"no types", 0, {}, false},
        {"written after the 20th event", 20, {"text/uri-list"}, false},
        {"files", 0, {"text/uri-list"}, true},
        {"written at the 20th event", 19, {"x-other", "UTF8_STRING"}, true},
    };
    for (const Case& c : cases) {
        // A panel left from the case before would make the next one look summoned.
        f.controller->hide();
        press();
        for (int i = 0; i < 25; ++i) {
            if (i == c.writeAfter)
                f.simulated.dragMonitor.beginDrag(c.types);
            dragTo(700, 400, 0.01 * i); // no summoning gesture yet
        }
        // Into the hot zone at the top of the screen.
        dragTo(720, 899, 0.3);
        EXPECT_EQ(visible(), c.summons) << c.name;
        release();
    }
}

TEST_F(DropZoneControllerTest, TopEdgeHangsThePanelUnderTheHotZone) {
    f.controller->start();
    press();
    f.simulated.dragMonitor.beginDrag({"text/uri-list"});
    dragTo(720, 898, 0.1);
    ASSERT_TRUE(visible());
    // Centred under the strip, its top 6 points below the visible frame's top (y-up 875).
    const QWidget* panel = f.controller->panel();
    // x = 720 − 320 / 2 = 560 and y = 31.
    EXPECT_EQ(panel->pos(), QPoint(560, 900 - 875 + 6));
    EXPECT_EQ(panel->size(), QSize(320, 340));
}

TEST_F(DropZoneControllerTest, ShakeCentresThePanelInsideTheScreen) {
    f.controller->start();
    press();
    f.simulated.dragMonitor.beginDrag({"image/png"});
    // The samples swing between 1380 and 1420. Even centred on 1380 the panel would end at 1540,
    // past the screen's 1440, so its x is held 8 points inside the edge.
    shake(1380, 450, 6);
    ASSERT_TRUE(visible());
    // x = 1440 − 320 − 8; centred vertically on the pointer (y-up 450).
    EXPECT_EQ(f.controller->panel()->pos(), QPoint(1112, 900 - (450 + 170)));
}

TEST_F(DropZoneControllerTest, SettingsChooseTheGestures) {
    f.settings.dropZoneTopEdge = false;
    f.controller->start();
    press();
    f.simulated.dragMonitor.beginDrag({"text/uri-list"});
    // The pointer is in the hot zone, but that gesture is off.
    dragTo(720, 899, 0.1);
    EXPECT_FALSE(visible());
    // With both on, a pointer outside the hot zone still feeds the shake.
    f.changeSettings([](AppSettings& s) { s.dropZoneTopEdge = true; });
    shake(400, 400, 6, 0.2);
    EXPECT_TRUE(visible());

    f.controller->hide();
    f.changeSettings([](AppSettings& s) { s.dropZoneShake = false; });
    press();
    f.simulated.dragMonitor.beginDrag({"text/uri-list"});
    shake(400, 400, 8);
    EXPECT_FALSE(visible());
}

TEST_F(DropZoneControllerTest, NothingHappensWhileThePanelShowsAndAShakeStaysRecognised) {
    f.controller->start();
    press();
    f.simulated.dragMonitor.beginDrag({"text/uri-list"});
    shake(700, 400, 6);
    ASSERT_TRUE(visible());
    const QPoint shownAt = f.controller->panel()->pos();
    dragTo(720, 899, 0.6); // the hot zone while visible
    EXPECT_EQ(f.controller->panel()->pos(), shownAt);
    // Closed during the same press: the next drag event shows it again.
    f.controller->hide();
    // This point is outside the hot zone and one move is no shake: the shake recognised earlier in
    // this press still holds.
    dragTo(200, 300, 0.7);
    EXPECT_TRUE(visible());
}

TEST_F(DropZoneControllerTest, AnEmptyShelfSummonedByADragHidesASecondAfterRelease) {
    f.controller->start();
    press();
    f.simulated.dragMonitor.beginDrag({"text/uri-list"});
    dragTo(720, 899, 0.1);
    ASSERT_TRUE(visible());
    release();
    // 0.9 s and then 1.1 s after the release enclose the one second delay.
    f.simulated.mainQueue.advance(0.9);
    EXPECT_TRUE(visible());
    f.simulated.mainQueue.advance(0.2);
    EXPECT_FALSE(visible());

    // Something dropped meanwhile keeps it.
    press();
    f.simulated.dragMonitor.beginDrag({"text/uri-list"});
    dragTo(720, 899, 0.1);
    release();
    // Added after the release, while the delay is running, so being empty at the release must not
    // decide the matter.
    f.controller->add({ShelfItem::plainText("kept")});
    f.simulated.mainQueue.advance(2);
    EXPECT_TRUE(visible());
}

TEST_F(DropZoneControllerTest, ToggleShowsAroundThePointerAndStaysWhenEmpty) {
    f.controller->start();
    f.simulated.dragMonitor.pointer = {720, 450};
    f.controller->toggle();
    ASSERT_TRUE(visible());
    EXPECT_EQ(f.controller->panel()->pos(), QPoint(560, 900 - 450 - 170));
    // A click without drag data must not start the delayed hiding of a panel that was opened by
    // toggle.
    press();
    release();
    f.simulated.mainQueue.advance(2);
    EXPECT_TRUE(visible());
    // Set so that the check below can see hiding clear it.
    f.controller->setTargeted(true);
    f.controller->toggle();
    EXPECT_FALSE(visible());
    EXPECT_FALSE(f.controller->isTargeted());
    const auto lines = f.simulated.log.lines();
    // Two toggles leave a single "shown" line, as the second one hides.
    const auto shown = std::count_if(lines.begin(), lines.end(),
                                     [](const auto& line) { return line.category == "drop-zone" && line.message == "shown"; });
    EXPECT_EQ(shown, 1);
}

} // namespace
