// The clipboard history's key at its first use (the first copy) in real KDE Plasma sessions (X11
// on Xvfb, and Wayland with Xwayland), whose session bus could start any keyring installed on the
// machine: the key goes to KDE Wallet, with KDE Wallet's own prompts, and GNOME's keyring never
// comes up (no daemon of it on the session's bus, no "choose a password" window of it).
// Skipped where Plasma cannot start.
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PlasmaSession.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using corvella::test::PlasmaSession;

namespace {

namespace fs = std::filesystem;

const std::string program = CORVELLA_TEST_PROGRAM;

std::string gdbus(PlasmaSession& session, const std::string& destination, const std::string& path,
                  const std::string& method, const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> command{"call",          "--session", "--dest",   destination,
                                     "--object-path", path,        "--method", method};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return session.run("gdbus", command).output;
}

// Whether a gnome-keyring-daemon runs on the session's bus: one owns a name of it there, or a
// process of that program has the session's bus in its environment.
bool gnomeKeyringRuns(PlasmaSession& session, const std::string& walletOwner) {
    if (!session.nameOwner("org.gnome.keyring").empty())
        return true;
    const std::string secrets = session.nameOwner("org.freedesktop.secrets");
    if (!secrets.empty() && secrets != walletOwner)
        return true;
    const std::string busVariable = "DBUS_SESSION_BUS_ADDRESS=" + session.sessionBusAddress().toStdString();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::ifstream name(entry.path() / "comm");
        std::string command;
        if (!std::getline(name, command) || command.rfind("gnome-keyring", 0) != 0)
            continue;
        std::ifstream environment(entry.path() / "environ");
        std::stringstream variables;
        variables << environment.rdbuf();
        std::string variable;
        while (std::getline(variables, variable, '\0'))
            if (variable == busVariable)
                return true;
    }
    return false;
}

// Whether KDE Wallet holds the clipboard's key: the entry "history-key" in the folder
// "com.morvantelsie.corvella.clipboard" of the wallet "kdewallet", asked of the running wallet
// service (which opens the wallet without a prompt when a login opened it).
bool walletHoldsTheKey(PlasmaSession& session) {
    const std::string wallet = session.nameOwner("org.kde.kwalletd5");
    if (wallet.empty())
        return false;
    const std::string opened = gdbus(session, wallet, "/modules/kwalletd5", "org.kde.KWallet.open",
                                     {"kdewallet", "0", "corvella-test"});
    const auto digits = opened.find_first_of("-0123456789");
    if (digits == std::string::npos || opened[digits] == '-')
        return false;
    const std::string handle = opened.substr(digits, opened.find_first_not_of("0123456789", digits) - digits);
    const std::string found =
        gdbus(session, wallet, "/modules/kwalletd5", "org.kde.KWallet.hasEntry",
              {handle, "com.morvantelsie.corvella.clipboard", "history-key", "corvella-test"});
    return found.find("true") != std::string::npos;
}

// The windows on the screen, lower case, for looking for a keyring's prompt in.
std::string windows(PlasmaSession& session) {
    std::string list = session.windowList();
    for (char& c : list)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return list;
}

// Whether GNOME's keyring prompt (its prompter's window, "Choose password for new keyring" or an
// unlock prompt) is on the screen.
bool gnomePromptShown(PlasmaSession& session) {
    const std::string list = windows(session);
    return list.find("gcr-prompter") != std::string::npos ||
           list.find("choose password") != std::string::npos;
}

bool walletPromptShown(PlasmaSession& session) {
    return windows(session).find("kwalletd") != std::string::npos; // kwalletd5 or kwalletd6
}

// The program's logs in the session (each start's own), one after the other.
std::string programLog(PlasmaSession& session) {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(session.logFolder(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 13 || name.compare(name.size() - 13, 13, "-corvella.log") != 0)
            continue;
        std::ifstream log(entry.path());
        std::stringstream content;
        content << log.rdbuf();
        text += "--- " + name + "\n" + content.str();
    }
    return text;
}

// What a failure is read with: who owns the keyrings' names, the wallet files, and the program's
// log.
std::string keyringState(PlasmaSession& session) {
    return "org.kde.kwalletd5: " + session.nameOwner("org.kde.kwalletd5") +
           "\norg.freedesktop.secrets: " + session.nameOwner("org.freedesktop.secrets") +
           "\norg.gnome.keyring: " + session.nameOwner("org.gnome.keyring") + "\nwallets: " +
           session.run("ls", {"-la", (session.home() / ".local/share/kwalletd").string()}).output + "\n" +
           programLog(session);
}

// The keyring files GNOME Keyring made in the session's home, one a line; empty when none.
std::string gnomeKeyrings(PlasmaSession& session) {
    std::string names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(session.home() / ".local/share/keyrings", error))
        if (entry.path().extension() == ".keyring")
            names += entry.path().filename().string() + "\n";
    return names;
}

// Copies a new text in the session as another application would: the program's history reads its
// key at the first copy it sees once it watches, so a test copies until what it waits for happens.
void copyText(PlasmaSession& session) {
    static int copies = 0;
    const fs::path file = session.home() / "copied.txt";
    std::ofstream(file) << "copied " << ++copies;
    session.run("xclip", {"-selection", "clipboard", "-i", file.string()});
}

using ClipboardKeyringPlasmaTest = corvella::test::DesktopSessionTest<PlasmaSession>;

TEST_P(ClipboardKeyringPlasmaTest, TheFirstCopyKeepsTheKeyInKdeWalletAndNeverStartsGnomesKeyring) {
    if (!fs::exists("/usr/share/dbus-1/services/org.kde.kwalletd5.service"))
        GTEST_SKIP() << "KDE Wallet is not installed (scripts/install-deps installs it)";
    if (session_->run("which", {"xclip"}).exitCode != 0)
        GTEST_SKIP() << "xclip is not installed (scripts/install-deps installs it)";
    // The pictures go where CORVELLA_KDE_DEBUG names, to be looked at, else with the session.
    const char* debug = std::getenv("CORVELLA_KDE_DEBUG");
    const std::string prefix = GetParam() == PlasmaSession::Kind::x11 ? "x11-" : "wayland-";
    const fs::path folder =
        debug && *debug && fs::is_directory(debug) ? fs::path(debug) : session_->logFolder();
    const PlasmaSession::Environment logged{{"QT_LOGGING_RULES", "com.morvantelsie.corvella.*=true"}};

    // A user without any wallet yet: at the first copy KDE Wallet itself asks to make one. (The
    // desktop portal, started with the program, starts the one Secret portal installed, GNOME
    // Keyring's, which then holds the Secret Service's name: the key still goes to KDE Wallet, and
    // GNOME Keyring is asked nothing, so it shows nothing and makes no keyring.)
    session_->endNameOwner("org.kde.kwalletd5");
    auto corvella = session_->launch(program, {}, logged);
    EXPECT_TRUE(corvella::test::waitFor(
        [&] {
            copyText(*session_);
            return walletPromptShown(*session_);
        },
        60000, 500))
        << "KDE Wallet asked nothing; the windows:\n"
        << windows(*session_) << keyringState(*session_);
    ASSERT_TRUE(session_->screenshot(folder / (prefix + "keyring-no-wallet.png")));
    EXPECT_FALSE(session_->nameOwner("org.kde.kwalletd5").empty());
    EXPECT_FALSE(gnomePromptShown(*session_)) << windows(*session_);
    EXPECT_TRUE(gnomeKeyrings(*session_).empty()) << gnomeKeyrings(*session_);
    corvella->terminate();
    corvella->waitForExit();
    // Its prompt unanswered, the wallet service goes with it.
    session_->endNameOwner("org.kde.kwalletd5");

    // A user whose wallet a login made and opened, its service holding the Secret Service's name
    // (as after a login): the first copy keeps the key in it, asking nothing, and starts no other
    // keyring.
    session_->endNameOwner("org.gnome.keyring");
    ASSERT_TRUE(session_->openWalletAsLogin()) << keyringState(*session_);
    const std::string walletOwner = session_->nameOwner("org.kde.kwalletd5");
    ASSERT_FALSE(walletOwner.empty());
    ASSERT_EQ(session_->nameOwner("org.freedesktop.secrets"), walletOwner) << keyringState(*session_);
    EXPECT_FALSE(walletHoldsTheKey(*session_));
    corvella = session_->launch(program, {}, logged);
    EXPECT_TRUE(corvella::test::waitFor(
        [&] {
            copyText(*session_);
            return walletHoldsTheKey(*session_);
        },
        60000, 500))
        << "the key is not in KDE Wallet:\n"
        << keyringState(*session_);
    ASSERT_TRUE(session_->screenshot(folder / (prefix + "keyring-wallet-open.png")));
    EXPECT_FALSE(gnomeKeyringRuns(*session_, walletOwner)) << keyringState(*session_);
    EXPECT_FALSE(gnomePromptShown(*session_)) << windows(*session_);
    EXPECT_FALSE(walletPromptShown(*session_)) << "KDE Wallet asked for an open wallet:\n"
                                               << windows(*session_);
    corvella->terminate();
    corvella->waitForExit();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClipboardKeyringPlasmaTest,
                         ::testing::Values(PlasmaSession::Kind::x11, PlasmaSession::Kind::wayland),
                         corvella::test::kindTestName);

} // namespace
