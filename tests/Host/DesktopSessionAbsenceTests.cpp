#include "tests/support/DesktopSession.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace corvella::test {
namespace {

namespace fs = std::filesystem;
using Kind = DesktopSession::Kind;

// A session of a desktop that never comes up, asked for as the desktop harnesses ask for theirs:
// it first looks for its desktop's program, as theirs do, then its compositor exits at once.
class SessionThatNeverStarts : public DesktopSession {
public:
    SessionThatNeverStarts(Kind kind, std::string program)
        : DesktopSession(kind, "never-starts"), program_(std::move(program)) {}

    static DesktopSession* shared(const std::string& desktop, const std::string& program, Kind kind,
                                  std::string* whyNot) {
        return DesktopSession::shared(
            desktop, kind, [kind, program] { return std::make_unique<SessionThatNeverStarts>(kind, program); },
            whyNot);
    }

    bool pressKeys(const std::vector<std::string>&) override { return false; }
    bool click(int, int, int, int) override { return false; }
    bool screenshot(const fs::path&) override { return false; }

protected:
    bool start(std::string* whyNot) override {
        if (!requirePrograms({program_}, "its desktop's packages", whyNot))
            return false;
        *whyNot = "its compositor exited at once";
        return false;
    }
    Environment desktopEnvironment() const override { return {}; }

private:
    std::string program_;
};

// A PATH of one folder holding the given programs (empty scripts) and nothing else.
struct ProgramsOnPath {
    TemporaryDirectory folder;
    std::optional<ScopedEnvironment> path;

    explicit ProgramsOnPath(const std::vector<std::string>& programs) {
        for (const auto& program : programs) {
            const fs::path file = folder.file(program);
            std::ofstream(file) << "#!/bin/sh\nexit 1\n";
            fs::permissions(file, fs::perms::owner_all);
        }
        path.emplace("PATH", folder.path().string());
    }
};

// Each desktop, by the program whose presence says it is installed; each kind, and each call: the
// first, which tries to start the session, and a later one, which is told of the failure kept.
struct AbsenceCase {
    const char* desktop;
    const char* program;
    Kind kind;
};

class DesktopSessionAbsenceTest : public ::testing::TestWithParam<AbsenceCase> {};

// What CORVELLA_END_WITHOUT_SESSION decides: a test skips only where the desktop is not installed.
TEST_P(DesktopSessionAbsenceTest, AnInstalledDesktopThatDoesNotComeUpIsAFailureAtEveryCall) {
    const AbsenceCase& c = GetParam();
    const ProgramsOnPath installed({c.program});
    for (int call = 0; call < 2; ++call) {
        std::string whyNot;
        EXPECT_EQ(SessionThatNeverStarts::shared(std::string(c.desktop) + " installed", c.program, c.kind, &whyNot),
                  nullptr);
        EXPECT_NE(whyNot.find("its compositor exited at once"), std::string::npos) << whyNot;
        EXPECT_FALSE(DesktopSession::notInstalled(whyNot)) << whyNot;
    }
}

TEST_P(DesktopSessionAbsenceTest, ADesktopThatIsNotInstalledIsSkippedWithTheReason) {
    const AbsenceCase& c = GetParam();
    // Another desktop's program does not count.
    const ProgramsOnPath otherDesktop({std::string(c.program) == "gnome-shell" ? "plasmashell" : "gnome-shell"});
    for (int call = 0; call < 2; ++call) {
        std::string whyNot;
        EXPECT_EQ(SessionThatNeverStarts::shared(std::string(c.desktop) + " absent", c.program, c.kind, &whyNot),
                  nullptr);
        EXPECT_NE(whyNot.find(c.program), std::string::npos) << whyNot;
        EXPECT_TRUE(DesktopSession::notInstalled(whyNot)) << whyNot;
    }
}

std::string caseName(const ::testing::TestParamInfo<AbsenceCase>& info) {
    return std::string(info.param.program) == "gnome-shell" ? "Gnome" + kindName(info.param.kind)
                                                            : "Plasma" + kindName(info.param.kind);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopSessionAbsenceTest,
                         ::testing::Values(AbsenceCase{"GNOME Shell", "gnome-shell", Kind::x11},
                                           AbsenceCase{"GNOME Shell", "gnome-shell", Kind::wayland},
                                           AbsenceCase{"KDE Plasma", "plasmashell", Kind::x11},
                                           AbsenceCase{"KDE Plasma", "plasmashell", Kind::wayland}),
                         caseName);

} // namespace
} // namespace corvella::test
