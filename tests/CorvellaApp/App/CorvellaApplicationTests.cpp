// The program's application object and its guard for exceptions that leave an event handler. These
// tests need that object as the application itself, so the program has a main of its own.
#include "CorvellaApp/App/CorvellaApplication.h"

#include "CorvellaCore/Data/DatabaseQueue.h"
#include "Host/Host.h"
#include "Host/Linux/LinuxMainQueue.h"
#include "Host/Simulated/SimulatedHost.h"
#include "tests/support/HermeticSession.h"
#include "tests/support/TemporaryDirectory.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace corvella {
namespace {

class CorvellaApplicationTest : public ::testing::Test {
protected:
    CorvellaApplicationTest() { application().reportTo(&sim.log); }
    ~CorvellaApplicationTest() override { application().reportTo(nullptr); }

    static CorvellaApplication& application() {
        return *static_cast<CorvellaApplication*>(QCoreApplication::instance());
    }

    // The lines the guard wrote.
    std::vector<std::string> guardLines() const {
        std::vector<std::string> found;
        for (const auto& line : sim.log.lines())
            if (line.level == host::LogLevel::error &&
                line.message.starts_with("an event handler let an exception"))
                found.push_back(line.message);
        return found;
    }

    test::TemporaryDirectory folder;
    host::SimulatedHost sim{folder.path()};
};

TEST_F(CorvellaApplicationTest, AnExceptionFromAHandlerIsLoggedWithItsReceiverAndEventAndTheProgramGoesOn) {
    ASSERT_NE(dynamic_cast<CorvellaApplication*>(QCoreApplication::instance()), nullptr);
    QTimer timer;
    timer.setObjectName("saveTimer");
    timer.setInterval(0);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1)
            throw std::runtime_error("the disk is full");
        if (ticks == 2)
            throw 42;
        timer.stop();
    });
    timer.start();
    ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks == 3; }, 5000))
        << "every tick after a failed one still reached its handler";
    const std::vector<std::string> lines = guardLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "an event handler let an exception through, and the event was dropped: the disk is full; "
              "receiver QTimer \"saveTimer\", event Timer (1)");
    EXPECT_NE(lines[1].find("an exception of an unknown type"), std::string::npos) << lines[1];
}

TEST_F(CorvellaApplicationTest, TheEventLoopGoesOnAfterQueuedWorkThrew) {
    // Work on the program's main queue arrives as a queued call, through the guard.
    host::LinuxMainQueue mainQueue;
    bool later = false;
    mainQueue.post([] { throw std::logic_error("queued work failed"); });
    mainQueue.post([&later] { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&later] { return later; }, 5000));
    const std::vector<std::string> lines = guardLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("queued work failed"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("event MetaCall (43)"), std::string::npos) << lines[0];
}

// What "safe" means here: a handler that throws in the middle of a write leaves no part of it
// stored, and the database takes the next write at once.
TEST_F(CorvellaApplicationTest, AHandlerThatThrowsInTheMiddleOfAWriteLeavesNothingHalfWritten) {
    const auto database = DatabaseQueue::open(folder.file("data.sqlite"));
    database->write([](SQLite::Database& db) { db.exec("CREATE TABLE rows (value TEXT)"); });
    bool fails = true;
    bool handled = false;
    // A handler on the main queue, as the program's controllers run theirs.
    host::LinuxMainQueue mainQueue;
    const auto save = [&] {
        handled = false;
        mainQueue.post([&] {
            handled = true;
            database->write([&](SQLite::Database& db) {
                db.exec("INSERT INTO rows VALUES ('first half')");
                if (fails)
                    throw std::runtime_error("failed between two rows");
                db.exec("INSERT INTO rows VALUES ('second half')");
            });
        });
        return QTest::qWaitFor([&handled] { return handled; }, 5000);
    };
    const auto stored = [&folder = folder] {
        const auto reader = DatabaseQueue::openReadOnly(folder.file("data.sqlite"));
        return reader->read(
            [](SQLite::Database& db) { return db.execAndGet("SELECT COUNT(*) FROM rows").getInt(); });
    };

    ASSERT_TRUE(save());
    EXPECT_EQ(guardLines().size(), 1u);
    EXPECT_EQ(stored(), 0) << "the first half was rolled back";
    fails = false;
    ASSERT_TRUE(save());
    EXPECT_EQ(stored(), 2) << "the database took the next write";
    EXPECT_EQ(guardLines().size(), 1u);
}

} // namespace
} // namespace corvella

int main(int argc, char** argv) {
    const corvella::test::HermeticSession session;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    corvella::CorvellaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
