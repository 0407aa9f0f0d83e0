/*
 * Builds settings pages for tests and owns what they refer to. dependencies() gathers the
 * fixture's members and callbacks, showPage() makes a page from them, and child() looks up its
 * widgets by object name. Values that a page takes in when it is made, such as the system locale,
 * have to be set before showPage(). Counters record how often the page asked for a theme or
 * language to be applied.
 */
#pragma once

#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/Settings/SettingsView.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/AppUpdater.h"
#include "CorvellaApp/System/LoginItemManager.h"
#include "tests/support/AppRig.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace corvella::test {

// A settings page over its own settings model (an in-memory database), menu-bar preferences,
// permissions, login item and updater, all on the simulated host.
class SettingsPageFixture : public ::testing::Test, protected AppRig {
protected:
    // The page goes first, and its deferred deletions run while the members it used still exist. A
    // test that applied a language gets English back: the preference is stored before
    // installTranslator, which takes no language itself, and the posted events then deliver the
    // change.
    ~SettingsPageFixture() override {
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (languageApplied > 0) {
            simulated.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
            AppLocale::installTranslator();
            QCoreApplication::sendPostedEvents();
        }
    }

    // The callbacks capture this fixture, so a page must not outlive it. The cleanup locations are
    // read at each call, so a test may change them after the page is made.
    SettingsDependencies dependencies(HotKeyManager* hotKeys = nullptr) {
        return SettingsDependencies{restarted ? *restarted : viewModel,
                                    menuBar,
                                    permissions,
                                    simulated.userDefaults,
                                    simulated.loginItems,
                                    loginItemManager,
                                    updater,
                                    hotKeys,
                                    simulated.mainQueue,
                                    simulated.clock,
                                    QStringLiteral("/home/tester"),
                                    [this] { return cleanupLocations; },
                                    systemLocale,
                                    [this] { ++themeApplied; },
                                    [this] {
                                        ++languageApplied;
                                        AppLocale::installTranslator();
                                    }};
    }

    // The new page is built before the old one is destroyed. The returned reference holds until
    // page is next replaced or reset.
    SettingsView& showPage(HotKeyManager* hotKeys = nullptr) {
        page = std::make_unique<SettingsView>(dependencies(hotKeys));
        page->resize(640, 900);
        page->show();
        return *page;
    }
    // Gives null when no descendant has both this name and this type. A page must exist.
    template <class T = QWidget> T* child(const char* name) const {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    // For names that repeat from row to row, such as "state": the search stays inside the named
    // parent, which must exist.
    template <class T = QWidget> T* child(const char* parent, const char* name) const {
        return child<QWidget>(parent)->findChild<T*>(QString::fromLatin1(name));
    }
    // Lets posted events run: a language change, deferred deletions.
    static void settle() {
        // Outside a running event loop this call leaves deferred deletions queued, so the next
        // line asks for them by type.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The settings model as the next start makes it, reading what the test has stored since: the
    // page shown after this is made over it.
    SettingsViewModel& restart() {
        // emplace destroys the model of an earlier restart, so a page made over that one must not
        // be used afterwards.
        return restarted.emplace(queue, simulated.log, [this] { ++notificationRequests; });
    }
    // Works on a copy and leaves the model's own settings as they are.
    AppSettings changedSettings(void (*change)(AppSettings&)) {
        AppSettings next = viewModel.settings();
        change(next);
        return next;
    }

    host::SimulatedHost& simulated = simulatedHost();
    // The locations the junk cleaner finds: by default every built-in one.
    std::vector<JunkTarget> cleanupLocations = JunkTarget::defaults(
        JunkTarget::Folders{"/home/tester", "/home/tester/.cache", "/home/tester/.local/share"});
    std::optional<SettingsViewModel> restarted;
    MenuBarPreferences menuBar{simulated.userDefaults};
    LoginItemManager loginItemManager{simulated.loginItems};
    AppUpdater updater{simulated.log, simulated.userDefaults};
    QLocale systemLocale{QLocale::English, QLocale::UnitedStates};
    int themeApplied = 0;
    int languageApplied = 0;
    // Declared after the members it refers to, so it would also be destroyed before them.
    std::unique_ptr<SettingsView> page;
};

} // namespace corvella::test
