// The main of every test program: a session of its own (temporary home and XDG folders, no
// inherited display), a QApplication on the offscreen platform (so tests never need a display) and
// a fresh simulated host installed for each test.
#include "Host/Host.h"
#include "tests/support/HermeticSession.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace corvella::test {

namespace {

struct PerTestHost {
    std::unique_ptr<TemporaryDirectory> directory;
    std::unique_ptr<host::SimulatedHost> host;
};

PerTestHost& perTest() {
    static PerTestHost state;
    return state;
}

void installFreshHost() {
    PerTestHost& state = perTest();
    state.host.reset();
    state.directory = std::make_unique<TemporaryDirectory>();
    state.host = std::make_unique<host::SimulatedHost>(state.directory->path());
}

void removeHost() {
    PerTestHost& state = perTest();
    state.host.reset();
    state.directory.reset();
}

class HostPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { installFreshHost(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        removeHost();
        // A test that chose a language leaves the views' locale as every test starts with it, and
        // one that chose a light or dark look the desktop's own palette.
        QLocale::setDefault(QLocale::c());
        QApplication::setPalette(QPalette());
    }
};

} // namespace

host::SimulatedHost& simulatedHost() {
    if (!perTest().host)
        installFreshHost();
    return *perTest().host;
}

const TemporaryDirectory& hostDirectory() {
    simulatedHost();
    return *perTest().directory;
}

} // namespace corvella::test

int main(int argc, char** argv) {
    const corvella::test::HermeticSession session;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Translations and locale-dependent texts are checked against the C locale unless a test
    // sets another one itself.
    setenv("LC_ALL", "C", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new corvella::test::HostPerTest);
    return RUN_ALL_TESTS();
}
