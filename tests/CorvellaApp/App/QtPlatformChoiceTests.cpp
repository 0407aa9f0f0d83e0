/*
 * Feeds a table of environments to QtPlatformChoice::chosen through a lookup function, so no case
 * has to change the process's own variables, and compares each answer with the expected platform.
 */
#include "CorvellaApp/App/QtPlatformChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace corvella {
namespace {

TEST(QtPlatformChoiceTest, AWaylandSessionWithAnXServerRunsOnTheXServerUnlessAPlatformIsNamed) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        // std::nullopt expects no platform to be named.
        std::optional<std::string> chosen;
    };
    // The rows expect "xcb" only when either Wayland variable points to Wayland, DISPLAY is
    // non-empty and QT_QPA_PLATFORM is absent: DISPLAY ":1" with session type "wayland" gives
    // "xcb", an empty DISPLAY beside WAYLAND_DISPLAY gives nothing.
    const Case cases[] = {
        {"Wayland with Xwayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
        {"a Wayland session type with Xwayland", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, "xcb"},
        {"Wayland alone", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}, std::nullopt},
        {"Wayland beside an empty DISPLAY", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, std::nullopt},
        {"an X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, std::nullopt},
        {"an X11 session with an empty WAYLAND_DISPLAY", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", ""}}, std::nullopt},
        {"a platform the user named",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         std::nullopt},
        {"no display at all", {}, std::nullopt},
    };
    for (const Case& test : cases) {
        const auto read = [&](const char* name) -> const char* {
            const auto found = test.environment.find(name);
            // Like getenv, an absent variable gives null and one set to nothing gives "", which
            // keeps those cases distinct; the pointer stays valid because the row's map outlives
            // the call.
            return found == test.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(QtPlatformChoice::chosen(read), test.chosen) << test.what;
    }
}

} // namespace
} // namespace corvella
