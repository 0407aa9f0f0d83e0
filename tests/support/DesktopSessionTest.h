#pragma once

#include "tests/support/DesktopSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace corvella::test {

// Ends a test whose shared session did not come up (`whyNot` as `shared` gave it): skipped where
// the desktop is not installed here, failed where it is installed and did not start, so that a
// machine with the desktop never counts a session that cannot start as a pass.
#define CORVELLA_END_WITHOUT_SESSION(whyNot)                                                       \
    do {                                                                                           \
        if (::corvella::test::DesktopSession::notInstalled(whyNot))                                \
            GTEST_SKIP() << (whyNot);                                                              \
        FAIL() << (whyNot);                                                                        \
    } while (false)

// A test run once on each kind of a real desktop session (GnomeShellSession or PlasmaSession):
// `session_` is the shared session of the test's kind, the test is skipped with the reason where
// that desktop is not installed and fails where it is installed but cannot start, and a failed test
// prints the end of the session's log.
template <typename Session>
class DesktopSessionTest : public ::testing::TestWithParam<typename Session::Kind> {
protected:
    void SetUp() override {
        std::string whyNot;
        session_ = Session::shared(this->GetParam(), &whyNot);
        if (!session_)
            CORVELLA_END_WITHOUT_SESSION(whyNot);
    }
    void TearDown() override {
        if (session_ && this->HasFailure())
            std::fprintf(stderr, "The session's log (%s) ends:\n%s", session_->logFile().c_str(),
                         session_->logTail(60).c_str());
    }

    Session* session_ = nullptr;
};

// The name of a test case of each kind: "X11" or "Wayland".
inline std::string kindTestName(const ::testing::TestParamInfo<DesktopSession::Kind>& info) {
    return kindName(info.param);
}

// A screenshot of `session` is a PNG of the whole screen that shows more than one colour (the
// desktop's bar or panel and the wallpaper at least).
void expectScreenshotShowsTheComposedScreen(DesktopSession& session);

} // namespace corvella::test
