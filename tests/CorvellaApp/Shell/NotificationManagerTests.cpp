/*
 * Follows a notification from posting to the page it opens. The manager registers a category with
 * a button, posts requests that carry their route in the user info, and turns a click into work on
 * the main queue: show the main window, then hand over the route. The navigation state takes such
 * a route, selects the sidebar page and passes an uninstall identifier on through the main queue
 * as well. The tests run that queue by hand with runUntilIdle(), so they can look at the state
 * between a click and its effect.
 */
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/LocalizedAlertText.h"
#include "CorvellaApp/Shell/NotificationManager.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvella;

namespace {

class NotificationManagerTest : public ::testing::Test {
protected:
    NotificationManagerTest()
        : host(test::simulatedHost()), manager({host.notifications, host.log, host.mainQueue,
                                                [this] { calls.push_back("showMainWindow"); }}) {
        manager.onRouteSelected = [this](const std::string& route) { calls.push_back("route " + route); };
    }

    // The order of these members matters: they are built from top to bottom, so host is bound
    // before manager reads from it, and destroyed the other way round, so calls outlives the
    // manager whose callbacks write to it.
    host::SimulatedHost& host;
    std::vector<std::string> calls;
    NotificationManager manager;
};

TEST_F(NotificationManagerTest, RegistersOneCategoryWithTheViewDetailsAction) {
    ASSERT_EQ(host.notifications.categories().size(), 1u);
    const host::NotificationCategory& category = host.notifications.categories().front();
    EXPECT_EQ(category.identifier, "CORVELLA_ALERT");
    ASSERT_EQ(category.actions.size(), 1u);
    EXPECT_EQ(category.actions.front(), (host::NotificationAction{"VIEW_DETAILS", "View Details", true}));
    EXPECT_EQ(host.notifications.authorizationRequestCount(), 0u);
}

TEST_F(NotificationManagerTest, ALanguageChangeBetweenTwoNotificationsReachesTheirTextsAndButton) {
    const LocalizedAlertText alertText;
    std::vector<std::string> buttonTitles;
    const auto post = [&] {
        const AlertText text = alertText.text(AlertMessage::batteryLow(9));
        manager.notify(text.title, text.body, std::string("/system"));
        // The title is copied after each post because the category is replaced and keeps just the
        // latest one; the requests, by contrast, keep the texts they were posted with.
        buttonTitles.push_back(host.notifications.categories().at(0).actions.at(0).title);
    };

    host.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    post();
    host.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    post();
    host.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    post();

    const auto& requests = host.notifications.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].title, "Battery low");
    EXPECT_EQ(requests[0].body, "9% left — plug in the charger");
    EXPECT_EQ(requests[1].title, "Pin yếu");
    EXPECT_EQ(requests[1].body, "Còn 9% — hãy cắm sạc");
    EXPECT_EQ(requests[2].title, "Battery low");
    EXPECT_EQ(buttonTitles, (std::vector<std::string>{"View Details", "Xem chi tiết", "View Details"}));
    ASSERT_EQ(host.notifications.categories().size(), 1u);
}

TEST_F(NotificationManagerTest, PostsAtOnceUnderANewUuidWithTheRouteInItsUserInfo) {
    manager.notify("Battery low", "15% left", std::string("/system"));
    manager.notify("Done", "Nothing to do", std::nullopt);
    const auto& requests = host.notifications.requests();
    ASSERT_EQ(requests.size(), 2u);
    const QRegularExpression upperUuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (const host::NotificationRequest& request : requests) {
        EXPECT_TRUE(upperUuid.match(QString::fromStdString(request.identifier)).hasMatch())
            << request.identifier;
        EXPECT_EQ(request.categoryIdentifier, "CORVELLA_ALERT");
    }
    EXPECT_NE(requests[0].identifier, requests[1].identifier);
    EXPECT_EQ(requests[0].title, "Battery low");
    EXPECT_EQ(requests[0].body, "15% left");
    EXPECT_EQ(requests[0].userInfo, (std::map<std::string, std::string>{{"route", "/system"}}));
    // A missing route leaves the user info empty rather than storing an empty string under
    // "route".
    EXPECT_TRUE(requests[1].userInfo.empty());
}

TEST_F(NotificationManagerTest, ARefusedNotificationIsLoggedAndNeverReachesTheCaller) {
    // The flag makes the simulated service refuse the request. An exception leaving notify() would
    // fail this test, so the refusal has to end inside the manager, with a log line as its trace.
    host.notifications.available = false;
    manager.notify("Battery low", "15% left", std::string("/system"));
    EXPECT_TRUE(host.log.contains(host::LogCategory::app, "notification not shown: Battery low"));
}

TEST_F(NotificationManagerTest, AClickOrViewDetailsShowsTheMainWindowThenFollowsTheRoute) {
    // A click on the notification itself and one on its button must give the same two calls in the
    // same order. The list is emptied in each round so that the calls of the first do not add to
    // the second.
    for (const char* action : {host::Notifications::defaultActionIdentifier, "VIEW_DETAILS"}) {
        SCOPED_TRACE(action);
        calls.clear();
        manager.notify("Cleanup", "Moved 1 MB", std::string("/cleanup"));
        ASSERT_TRUE(host.notifications.clickLast(action));
        EXPECT_TRUE(calls.empty()); // the answer comes first; the work follows on the main queue
        host.mainQueue.runUntilIdle();
        EXPECT_EQ(calls, (std::vector<std::string>{"showMainWindow", "route /cleanup"}));
    }
}

TEST(NotificationManagerLifeTest, AClickWhoseWorkArrivesAfterTheManagerIsGoneDoesNothing) {
    host::SimulatedHost& host = test::simulatedHost();
    std::vector<std::string> calls;
    // The manager is held by pointer here because it has to go before the queue runs; the
    // fixture's member would live until the end of the test.
    auto manager = std::make_unique<NotificationManager>(NotificationManager::Dependencies{
        host.notifications, host.log, host.mainQueue, [&] { calls.push_back("show"); }});
    manager->onRouteSelected = [&](const std::string& route) { calls.push_back(route); };
    manager->notify("Cleanup", "Moved 1 MB", std::string("/cleanup"));
    ASSERT_TRUE(host.notifications.clickLast());
    manager.reset();
    // The work queued by the click runs now, so it must notice that its manager is gone before it
    // touches the callbacks.
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationManagerTest, WithoutARouteAClickOnlyShowsTheWindowAndOtherActionsDoNothing) {
    manager.notify("Hello", "World", std::nullopt);
    host.notifications.clickLast();
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(calls, (std::vector<std::string>{"showMainWindow"}));

    calls.clear();
    manager.notify("Cleanup", "Moved 1 MB", std::string("/cleanup"));
    // This identifier belongs to no registered action, so the click leads nowhere even though the
    // notification has a route.
    host.notifications.clickLast("DISMISS");
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(calls.empty());
}

TEST(AppNavigationStateTest, RoutesLeadToTheirPages) {
    struct Case {
        std::string route;
        SidebarSection expected;
        std::optional<std::string> leftovers;
    };
    // Whatever follows "/cleanup/uninstall/" is the identifier, taken whole: "a/b" keeps its slash
    // and an empty rest is handed over as "". The two plain routes must match in full, so a
    // capital, a missing first slash or an added last one leaves the page as it was.
    const Case cases[] = {
        {"/system", SidebarSection::system, std::nullopt},
        {"/cleanup", SidebarSection::cleanup, std::nullopt},
        {"/cleanup/uninstall/com.example.editor", SidebarSection::cleanup, "com.example.editor"},
        {"/cleanup/uninstall/", SidebarSection::cleanup, ""},
        {"/cleanup/uninstall/a/b", SidebarSection::cleanup, "a/b"},
        {"/System", SidebarSection::clipboard, std::nullopt},
        {"/cleanup/", SidebarSection::clipboard, std::nullopt},
        {"/cleanup/uninstall", SidebarSection::clipboard, std::nullopt},
        {"system", SidebarSection::clipboard, std::nullopt},
        {"cleanup/uninstall/x", SidebarSection::clipboard, std::nullopt},
        {"", SidebarSection::clipboard, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        host::SimulatedHost& host = test::simulatedHost();
        AppNavigationState navigation(host.log, host.mainQueue);
        // No route in the table leads to the clipboard page, so finding it still selected
        // afterwards means that the route was ignored.
        navigation.setSidebarSelection(SidebarSection::clipboard);
        std::vector<std::string> leftovers;
        navigation.setLeftoversHandler([&](const std::string& id) { leftovers.push_back(id); });
        navigation.handleNotificationRoute(c.route);
        EXPECT_EQ(navigation.sidebarSelection(), c.expected);
        // The page changes at once but the identifier waits for the main queue, so nothing may
        // have arrived yet.
        EXPECT_TRUE(leftovers.empty());
        host.mainQueue.runUntilIdle();
        if (c.leftovers)
            EXPECT_EQ(leftovers, (std::vector<std::string>{*c.leftovers}));
        else
            EXPECT_TRUE(leftovers.empty());
    }
}

TEST(AppNavigationStateTest, StartsOnTheDockPageAndReselectingAPageTellsNobody) {
    host::SimulatedHost& host = test::simulatedHost();
    AppNavigationState navigation(host.log, host.mainQueue);
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::dockWindows);
    QSignalSpy spy(&navigation, &AppNavigationState::sidebarSelectionChanged);
    // The first call moves from dockWindows to cleanup and sends one signal; the second call and
    // the setter name the page already selected, so the count stays at 1.
    navigation.handleNotificationRoute("/cleanup");
    navigation.handleNotificationRoute("/cleanup");
    navigation.setSidebarSelection(SidebarSection::cleanup);
    EXPECT_EQ(spy.count(), 1);
}

TEST(SidebarSectionTest, RawValuesAreTheCaseNamesInSidebarOrder) {
    std::vector<std::string> names;
    // The names are gathered by walking allSidebarSections, so a changed order fails the
    // comparison as well as a changed name.
    for (SidebarSection section : allSidebarSections)
        names.push_back(toString(section));
    EXPECT_EQ(names, (std::vector<std::string>{"dockWindows", "clipboard", "tools", "system", "cleanup",
                                               "settings"}));
    EXPECT_EQ(sidebarSectionFromString("tools"), SidebarSection::tools);
    EXPECT_FALSE(sidebarSectionFromString("Tools"));
}

} // namespace
