/*
 * Checks how the workspace's applications are joined by process id with a process listing to give
 * usage rows. The application supplies the name, icon, bundle and run state, while the listing
 * supplies the processor share and memory. Rows are then ordered by falling processor share.
 * Separate cases cover the applications that are left out and the order of equal shares.
 */
#include "CorvellaCore/System/AppUsage.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvella {
namespace {

WorkspaceApp app(std::int32_t pid, std::string bundle, std::string name = {}) {
    WorkspaceApp made;
    made.pid = pid;
    made.bundleIdentifier = std::move(bundle);
    made.localizedName = std::move(name);
    return made;
}

// Cuts the rows down to their ids, so a case can check selection and order without spelling out
// the other fields.
std::vector<std::int32_t> ids(const std::vector<AppUsage>& usages) {
    std::vector<std::int32_t> result;
    for (const AppUsage& usage : usages)
        result.push_back(usage.id);
    return result;
}

TEST(AppUsageTest, ListsTheWorkspacesApplicationsWithTheirProcesses) {
    WorkspaceApp editor = app(10, "org.gnome.TextEditor", "Text Editor");
    editor.icon = "org.gnome.TextEditor";
    editor.isActive = true;
    WorkspaceApp nameless = app(11, "tool");
    WorkspaceApp hiddenAndActive = app(12, "hidden", "Hidden");
    hiddenAndActive.isHidden = true;
    hiddenAndActive.isActive = true;
    WorkspaceApp accessory = app(13, "menu.extra", "Menu Extra");
    accessory.activationPolicy = 1;

    // Process 10 appears twice, and its first row must win: the later one would give a share of 99
    // instead of 5.
    const std::vector<ProcessUsage> listing = {
        {10, "gnome-text-edit", 5, 512}, {11, "tool-bin", 1, 256}, {12, "hidden-bin", 3, 0},
        {13, "extra", 2, 128},           {10, "duplicate", 99, 0},
    };
    const std::vector<AppUsage> usages =
        topAppUsages({editor, nameless, hiddenAndActive, accessory}, listing, 1024, 1);
    // Memory is a percentage of the 1024 passed in, so 512 gives 50 and 128 gives 12.5. Hidden
    // outranks active for process 12, and process 11, which has no localized name, takes the
    // listing's "tool-bin".
    EXPECT_EQ(usages, (std::vector<AppUsage>{
                          {10, "Text Editor", "org.gnome.TextEditor", 5, 512, 50, AppRunState::active,
                           "org.gnome.TextEditor"},
                          {12, "Hidden", "", 3, 0, 0, AppRunState::hidden, "hidden"},
                          {13, "Menu Extra", "", 2, 128, 12.5, AppRunState::background, "menu.extra"},
                          {11, "tool-bin", "", 1, 256, 25, AppRunState::background, "tool"},
                      }));
}

TEST(AppUsageTest, LeavesOutItselfTheLoginWindowFacelessAndUnlistedApplications) {
    WorkspaceApp faceless = app(4, "daemon");
    faceless.activationPolicy = WorkspaceApp::prohibitedPolicy;
    const std::vector<WorkspaceApp> apps = {app(1, "self"), app(2, "com.apple.loginwindow"), app(3, "kept"),
                                            faceless, app(5, "not listed")};
    // The applications to be dropped have a share of 9 and the kept one has 0, so a low share is
    // no reason to leave one out. Process 5 has no row at all.
    const std::vector<ProcessUsage> listing = {
        {1, "a", 9, 1}, {2, "b", 9, 1}, {3, "c", 0, 1}, {4, "d", 9, 1}};
    EXPECT_EQ(ids(topAppUsages(apps, listing, 0, 1)), (std::vector<std::int32_t>{3}));
    // Physical memory unknown: no share of it.
    EXPECT_EQ(topAppUsages(apps, listing, 0, 1).at(0).memoryPercent, 0);
    EXPECT_TRUE(topAppUsages(apps, {}, 1024, 1).empty());
}

TEST(AppUsageTest, EqualSharesKeepTheWorkspacesOrder) {
    const std::vector<WorkspaceApp> apps = {app(30, "c"), app(10, "a"), app(20, "b"), app(40, "d")};
    // Shares of 2 put 20 and 40 ahead of 30 and 10. Within the second pair the workspace has 30
    // first but the listing has 10 first, which shows whose order decides a tie.
    const std::vector<ProcessUsage> listing = {
        {10, "a", 1, 0}, {20, "b", 2, 0}, {30, "c", 1, 0}, {40, "d", 2, 0}};
    EXPECT_EQ(ids(topAppUsages(apps, listing, 100, 0)), (std::vector<std::int32_t>{20, 40, 30, 10}));
}

TEST(AppUsageTest, RunStatesHaveTheirRawTexts) {
    EXPECT_EQ(toString(AppRunState::active), "active");
    EXPECT_EQ(toString(AppRunState::hidden), "hidden");
    EXPECT_EQ(toString(AppRunState::background), "background");
    // Parsing is case-sensitive: a text that differs only in its capital gives no state.
    EXPECT_EQ(fromString<AppRunState>("Active"), std::nullopt);
}

} // namespace
} // namespace corvella
