// Setting Corvella's GNOME Shell extension up at a start on GNOME under Wayland: the copy in the
// user's extension folder, its entry in the shell's enabled extensions, and what is said meanwhile.
#include "Host/Linux/Shell/GnomeShellExtension.h"
#include "tests/support/TemporaryDirectory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

namespace corvella::test {
namespace {

namespace fs = std::filesystem;
using Extension = host::GnomeShellExtension;
using State = Extension::State;

std::string read(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

QJsonObject metadataOf(const fs::path& extension) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(read(extension / "metadata.json"))).object();
}

// The program an installed extension's metadata names; empty when the metadata is no JSON object.
std::string programNamedBy(const fs::path& extension) {
    return metadataOf(extension).value(QStringLiteral("corvella-program")).toString().toStdString();
}

// Metadata as the builds carry it, for the shells each is made for.
std::string metadataFor(const std::string& versions) {
    return "{\n  \"uuid\": \"" + Extension::uuid() + "\",\n  \"shell-version\": [" + versions + "]\n}\n";
}
const std::string legacyVersions = R"("43", "44")";
const std::string modulesVersions = R"("45", "46", "47", "48")";

// A GNOME Wayland desktop whose shell has not loaded the extension, with a user data folder and a
// system one.
class GnomeShellExtensionSetupTest : public ::testing::Test {
protected:
    GnomeShellExtensionSetupTest() {
        desktop_.gnomeWayland = true;
        desktop_.shellVersion = [this] { return version_; };
        desktop_.answers = [this] { return answers_; };
        desktop_.shellState = [this] { return shellState_; };
        desktop_.dataFolders = {folder_.file("user"), folder_.file("system")};
        desktop_.program = "/opt/corvella/bin/corvella";
        desktop_.enabledExtensions = [this] { return enabled_; };
        desktop_.setEnabledExtensions = [this](const std::vector<std::string>& list) {
            enabled_ = list;
            ++writes_;
            if (answersOnceEnabled_)
                answers_ = true;
            return true;
        };
        desktop_.files = [this](Extension::Build build) {
            built_ = build;
            return std::vector<std::pair<std::string, std::string>>{
                {"extension.js", script_},
                {"metadata.json",
                 metadataFor(build == Extension::Build::legacy ? legacyVersions : modulesVersions)}};
        };
    }

    State prepare() {
        return Extension::prepare(desktop_, [this](const std::string& line) { log_ += line + "\n"; });
    }
    fs::path userCopy() const { return folder_.file("user/gnome-shell/extensions/" + Extension::uuid()); }
    fs::path systemCopy() const { return folder_.file("system/gnome-shell/extensions/" + Extension::uuid()); }

    TemporaryDirectory folder_;
    Extension::Desktop desktop_;
    std::string version_ = "43.9";
    bool answers_ = false;
    bool answersOnceEnabled_ = false;
    std::optional<int> shellState_;
    std::optional<std::vector<std::string>> enabled_ = std::vector<std::string>{"other@example.org"};
    int writes_ = 0;
    std::string script_ = "// build one\n";
    std::optional<Extension::Build> built_;
    std::string log_;
};

TEST_F(GnomeShellExtensionSetupTest, AFirstStartCopiesTheShellsBuildAndEnablesItForTheNextLogin) {
    EXPECT_EQ(prepare(), State::waitsForLogin);
    EXPECT_EQ(built_, Extension::Build::legacy);
    EXPECT_EQ(read(userCopy() / "extension.js"), "// build one\n");
    // The copy names the program it serves, as an installed one does, and keeps the build's own
    // metadata.
    EXPECT_EQ(programNamedBy(userCopy()), "/opt/corvella/bin/corvella");
    EXPECT_EQ(metadataOf(userCopy()).value(QStringLiteral("uuid")).toString().toStdString(), Extension::uuid());
    EXPECT_EQ(metadataOf(userCopy()).value(QStringLiteral("shell-version")).toArray().size(), 2);
    // The user's other extensions stay, ours is added once.
    EXPECT_EQ(*enabled_, (std::vector<std::string>{"other@example.org", Extension::uuid()}));
    EXPECT_EQ(prepare(), State::waitsForLogin);
    EXPECT_EQ(writes_, 1);

    // A changed build replaces the copy; the shell still loads it only at the next login.
    script_ = "// build two\n";
    EXPECT_EQ(prepare(), State::waitsForLogin);
    EXPECT_EQ(read(userCopy() / "extension.js"), "// build two\n");

    // Once the shell runs it, nothing is touched.
    answers_ = true;
    script_ = "// build three\n";
    EXPECT_EQ(prepare(), State::running);
    EXPECT_EQ(read(userCopy() / "extension.js"), "// build two\n");
}

TEST_F(GnomeShellExtensionSetupTest, TheBuildFollowsTheShellsVersion) {
    const std::vector<std::pair<std::string, std::optional<Extension::Build>>> cases = {
        {"43.9", Extension::Build::legacy},
        {"44.0", Extension::Build::legacy},
        {"45.rc", Extension::Build::modules},
        {"47.2", Extension::Build::modules},
        {"100.1", Extension::Build::modules},
        {"42.5", std::nullopt},
        {"", std::nullopt},
        {"beta", std::nullopt},
    };
    for (const auto& [version, build] : cases)
        EXPECT_EQ(Extension::buildFor(version), build) << version;

    version_ = "42.5";
    EXPECT_EQ(prepare(), State::unavailable);
    EXPECT_FALSE(fs::exists(userCopy()));
    EXPECT_EQ(writes_, 0);
    EXPECT_NE(log_.find("older"), std::string::npos);
}

TEST_F(GnomeShellExtensionSetupTest, ASystemWideInstallIsOnlyEnabledAndTakesEffectAtOnceWhenTheShellKnowsIt) {
    folder_.write("system/gnome-shell/extensions/" + Extension::uuid() + "/metadata.json",
                  metadataFor(legacyVersions));
    shellState_ = 2; // found at the shell's start, disabled
    answersOnceEnabled_ = true;
    EXPECT_EQ(prepare(), State::running);
    EXPECT_FALSE(fs::exists(userCopy()));
    EXPECT_EQ(writes_, 1);
}

TEST_F(GnomeShellExtensionSetupTest, NothingIsSetUpOutsideGnomeWaylandOrWhereTheShellRejectsTheExtension) {
    desktop_.gnomeWayland = false;
    EXPECT_EQ(prepare(), State::notNeeded);
    desktop_.gnomeWayland = true;
    shellState_ = 3;
    EXPECT_EQ(prepare(), State::unavailable);
    EXPECT_NE(log_.find("reports the extension failed"), std::string::npos);
    EXPECT_EQ(writes_, 0);
    EXPECT_FALSE(fs::exists(userCopy()));

    // The shell's settings that cannot be read are not overwritten.
    shellState_.reset();
    enabled_.reset();
    EXPECT_EQ(prepare(), State::unavailable);
    EXPECT_EQ(writes_, 0);
}

// Where the copy the shell finds is for another GNOME Shell (the build for 43-44 under 45 or later),
// the build the shell loads goes into the user's folder, which the shell prefers to the system's.
TEST_F(GnomeShellExtensionSetupTest, AnExtensionOutOfDateForTheRunningShellIsReplacedByTheUserCopy) {
    struct Case {
        std::string label;
        std::optional<std::string> systemVersions; // the installed copy's, absent: none installed
        std::optional<std::string> userVersions;   // a copy an earlier start left, absent: none
        std::string shell;
        std::optional<int> shellState;
        bool userCopyWritten;
        std::optional<Extension::Build> userBuild;
        State state;
    };
    const std::vector<Case> cases = {
        {"Debian 12's package under GNOME 48", legacyVersions, std::nullopt, "48.7", 4, true,
         Extension::Build::modules, State::waitsForLogin},
        {"an installed copy the shell did not list", legacyVersions, std::nullopt, "47.2", std::nullopt, true,
         Extension::Build::modules, State::waitsForLogin},
        {"the shell's word over the copy's", modulesVersions, std::nullopt, "48.7", 4, true,
         Extension::Build::modules, State::waitsForLogin},
        {"a copy of an earlier start under GNOME 43", std::nullopt, legacyVersions, "48.7", 4, true,
         Extension::Build::modules, State::waitsForLogin},
        {"Debian 13's package under GNOME 48", modulesVersions, std::nullopt, "48.7", 2, false, std::nullopt,
         State::running},
        {"Debian 12's package under GNOME 43", legacyVersions, std::nullopt, "43.9", 2, false, std::nullopt,
         State::running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(folder_.file("user"));
        fs::remove_all(folder_.file("system"));
        if (c.systemVersions)
            folder_.write("system/gnome-shell/extensions/" + Extension::uuid() + "/metadata.json",
                          metadataFor(*c.systemVersions));
        if (c.userVersions) {
            folder_.write("user/gnome-shell/extensions/" + Extension::uuid() + "/metadata.json",
                          metadataFor(*c.userVersions));
            folder_.write("user/gnome-shell/extensions/" + Extension::uuid() + "/extension.js", "// old\n");
        }
        version_ = c.shell;
        shellState_ = c.shellState;
        answers_ = false;
        answersOnceEnabled_ = !c.userCopyWritten;
        enabled_ = std::vector<std::string>{"other@example.org"};
        built_.reset();
        log_.clear();

        EXPECT_EQ(prepare(), c.state);
        EXPECT_EQ(*enabled_, (std::vector<std::string>{"other@example.org", Extension::uuid()}));
        if (c.systemVersions) { // the installed copy is the package's: never touched
            EXPECT_EQ(read(systemCopy() / "metadata.json"), metadataFor(*c.systemVersions));
        }
        if (!c.userCopyWritten) {
            EXPECT_FALSE(fs::exists(userCopy()));
            EXPECT_EQ(log_.find("out of date"), std::string::npos) << log_;
            continue;
        }
        EXPECT_EQ(built_, c.userBuild);
        EXPECT_EQ(read(userCopy() / "extension.js"), "// build one\n");
        EXPECT_EQ(programNamedBy(userCopy()), "/opt/corvella/bin/corvella");
        // Said in the log, naming the installed copy where there is one; the pages say to log out
        // and back in (the state).
        EXPECT_NE(log_.find("out of date for GNOME Shell " + c.shell), std::string::npos) << log_;
        if (c.systemVersions) {
            EXPECT_NE(log_.find(systemCopy().string()), std::string::npos) << log_;
        }
        // The next start finds its copy in place and, until the login, says the same.
        log_.clear();
        EXPECT_EQ(prepare(), State::waitsForLogin);
        EXPECT_EQ(log_.find("wrote"), std::string::npos) << log_;
    }

    // A shell newer than any build this program carries holds its copy out of date too: nothing to
    // replace it with.
    fs::remove_all(folder_.file("system"));
    answers_ = false;
    answersOnceEnabled_ = false;
    version_ = "52.1";
    shellState_ = 4;
    log_.clear();
    EXPECT_EQ(prepare(), State::unavailable);
    EXPECT_NE(log_.find("GNOME Shell 52.1 reports the extension out of date"), std::string::npos) << log_;
    EXPECT_FALSE(fs::exists(userCopy()));
}

// The user's copy answers only the program that wrote it: a process that owns Corvella's bus name
// first is refused by the extension (its gate compares the caller's /proc/<pid>/exe).
TEST_F(GnomeShellExtensionSetupTest, TheUserCopyNamesTheProgramItServes) {
    const std::vector<std::string> programs = {
        "/home/ann/build/release/corvella",
        "/home/a b/\"quoted\"/back\\slash/corvella",
        "/home/ngọc/Tải xuống/corvella",
    };
    for (const std::string& program : programs) {
        desktop_.program = program;
        EXPECT_EQ(prepare(), State::waitsForLogin) << log_;
        EXPECT_EQ(programNamedBy(userCopy()), program) << read(userCopy() / "metadata.json");
    }

    // Without the program's own path no copy is written that would answer anyone.
    fs::remove_all(userCopy());
    desktop_.program.clear();
    log_.clear();
    EXPECT_EQ(prepare(), State::unavailable);
    EXPECT_FALSE(fs::exists(userCopy()));
    EXPECT_NE(log_.find("path cannot be read"), std::string::npos) << log_;

    // The builds the program carries take the name with the rest of their metadata kept.
    for (const auto build : {Extension::Build::legacy, Extension::Build::modules}) {
        const auto serving = Extension::metadataServing(Extension::builtInFiles(build)[1].second, "/usr/bin/corvella");
        ASSERT_TRUE(serving);
        const QJsonObject metadata = QJsonDocument::fromJson(QByteArray::fromStdString(*serving)).object();
        EXPECT_EQ(metadata.value(QStringLiteral("corvella-program")).toString(), QStringLiteral("/usr/bin/corvella"));
        EXPECT_EQ(metadata.value(QStringLiteral("uuid")).toString().toStdString(), Extension::uuid());
        EXPECT_TRUE(Extension::fitsShell(*serving, build == Extension::Build::legacy ? "43.9" : "48.7"));
    }
    EXPECT_FALSE(Extension::metadataServing("not json", "/usr/bin/corvella"));
}

TEST(GnomeShellExtensionVersionTest, ACopyFitsTheShellsItsMetadataNames) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {legacyVersions, "43.9", true},
        {legacyVersions, "44.0", true},
        {legacyVersions, "48.7", false},
        {modulesVersions, "48.7", true},
        {modulesVersions, "45.rc", true},
        {modulesVersions, "44.3", false},
        {modulesVersions, "49.0", false},
        {R"("3.38")", "3.38.4", true},
        {R"("3.38")", "3.36.1", false},
        {R"("48")", "4.8", false},
        {"", "48.7", false},
        {modulesVersions, "", false},
    };
    for (const auto& [versions, shell, fits] : cases)
        EXPECT_EQ(Extension::fitsShell(metadataFor(versions), shell), fits) << versions << " / " << shell;
    EXPECT_FALSE(Extension::fitsShell("{\"shell-version\": \"48\"}", "48.7"));
    EXPECT_FALSE(Extension::fitsShell("not json", "48.7"));
}

TEST(GnomeShellExtensionStringListTest, ReadsAndWritesGSettingsStringLists) {
    const std::vector<std::pair<std::string, std::optional<std::vector<std::string>>>> cases = {
        {"@as []\n", std::vector<std::string>{}},
        {"[]", std::vector<std::string>{}},
        {"['a@b.org', 'c@d.org']\n", std::vector<std::string>{"a@b.org", "c@d.org"}},
        {"[\"it's@x\"]", std::vector<std::string>{"it's@x"}},
        {"['back\\\\slash', 'q\\'uote']", std::vector<std::string>{"back\\slash", "q'uote"}},
        {"['open", std::nullopt},
        {"nothing", std::nullopt},
        {"['a' 'b']", std::nullopt},
    };
    for (const auto& [text, list] : cases)
        EXPECT_EQ(Extension::parseStringList(text), list) << text;
    const std::vector<std::string> list = {"plain@x", "it's", "back\\slash"};
    EXPECT_EQ(Extension::parseStringList(Extension::formatStringList(list)), list);
    EXPECT_EQ(Extension::formatStringList({}), "[]");
}

TEST(GnomeShellExtensionBuiltInTest, TheProgramCarriesBothBuildsUnderTheOneUuid) {
    for (const auto build : {Extension::Build::legacy, Extension::Build::modules}) {
        const auto files = Extension::builtInFiles(build);
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0].first, "extension.js");
        EXPECT_NE(files[0].second.find("class WindowToolsService"), std::string::npos);
        EXPECT_NE(files[1].second.find(Extension::uuid()), std::string::npos);
    }
    EXPECT_NE(Extension::builtInFiles(Extension::Build::legacy)[0].second.find("imports.gi"),
              std::string::npos);
    EXPECT_NE(Extension::builtInFiles(Extension::Build::modules)[0].second.find("export default class"),
              std::string::npos);
}

// Installs the extension alone (its install component) from this build with `--prefix prefix`, and
// DESTDIR set to `destdir` unless that is empty; whether cmake ran well. Neither may hold a "'".
bool installExtension(const std::string& prefix, const std::string& destdir) {
    const std::string command =
        (destdir.empty() ? std::string("env -u DESTDIR") : "env 'DESTDIR=" + destdir + "'") +
        " '" CORVELLA_CMAKE "' --install '" CORVELLA_BUILD_FOLDER
        "' --component gnome-shell-extension --prefix '" +
        prefix + "' > /dev/null";
    return std::system(command.c_str()) == 0;
}

// `cmake --install` writes the extension's metadata for the prefix the install is given, not the one
// the build was configured with: the extension answers only the program where this install puts it.
TEST(GnomeShellExtensionInstallTest, TheInstalledExtensionAnswersTheProgramWhereTheInstallPutsIt) {
    const TemporaryDirectory folder;
    const Extension::Build build = std::string(CORVELLA_SHELL_EXTENSION_INSTALLED_BUILD) == "modules"
                                       ? Extension::Build::modules
                                       : Extension::Build::legacy;
    // A path JSON must escape, as the metadata is JSON.
    const std::string odd = folder.file("a b\"c`d$e%f").string();
    ASSERT_TRUE(installExtension(odd, ""));
    const fs::path installed = fs::path(odd) / "share/gnome-shell/extensions" / Extension::uuid();
    EXPECT_EQ(programNamedBy(installed), odd + "/bin/corvella") << read(installed / "metadata.json");
    EXPECT_EQ(read(installed / "extension.js"), Extension::builtInFiles(build)[0].second);
    EXPECT_NE(read(installed / "metadata.json").find("\"uuid\": \"" + Extension::uuid() + "\""),
              std::string::npos);

    // The system's own prefix, staged below DESTDIR: DESTDIR is no part of the program.
    ASSERT_TRUE(installExtension("/usr", folder.file("root").string()));
    const fs::path staged = folder.file("root") / "usr/share/gnome-shell/extensions" / Extension::uuid();
    EXPECT_EQ(programNamedBy(staged), "/usr/bin/corvella");
    EXPECT_EQ(read(staged / "extension.js"), Extension::builtInFiles(build)[0].second);
}

} // namespace
} // namespace corvella::test
