// Setting Corvella's GNOME Shell extension up at a start on GNOME under Wayland: the copy in the
// user's extension folder, its entry in the shell's enabled extensions, and what is said meanwhile.
#include "Host/Linux/Shell/GnomeShellExtension.h"
#include "tests/support/TemporaryDirectory.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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
            return std::vector<std::pair<std::string, std::string>>{{"extension.js", script_},
                                                                    {"metadata.json", "{}"}};
        };
    }

    State prepare() {
        return Extension::prepare(desktop_, [this](const std::string& line) { log_ += line + "\n"; });
    }
    fs::path userCopy() const { return folder_.file("user/gnome-shell/extensions/" + Extension::uuid()); }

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
    EXPECT_EQ(read(userCopy() / "metadata.json"), "{}");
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
    folder_.write("system/gnome-shell/extensions/" + Extension::uuid() + "/metadata.json", "{}");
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
    for (const int failed : {3, 4}) {
        shellState_ = failed;
        log_.clear();
        EXPECT_EQ(prepare(), State::unavailable);
        EXPECT_NE(log_.find("reports the extension"), std::string::npos);
    }
    EXPECT_EQ(writes_, 0);

    // The shell's settings that cannot be read are not overwritten.
    shellState_.reset();
    enabled_.reset();
    EXPECT_EQ(prepare(), State::unavailable);
    EXPECT_EQ(writes_, 0);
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

// The program an installed extension's metadata names; empty when the metadata is no JSON object.
std::string programNamedBy(const fs::path& extension) {
    const QJsonDocument metadata =
        QJsonDocument::fromJson(QByteArray::fromStdString(read(extension / "metadata.json")));
    return metadata.object().value(QStringLiteral("corvella-program")).toString().toStdString();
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
