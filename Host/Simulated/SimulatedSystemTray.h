#pragma once

#include "Host/ObserverList.h"
#include "Host/Simulated/SimulatedStatusNotifierItem.h"
#include "Host/SystemTray.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace corvella::host {

// The system tray as the test sets it: no tray colours and no embedded windows by default.
class SimulatedSystemTray final : public SystemTray {
public:
    std::optional<TrayColors> colors() override { return trayColors; }
    std::optional<TraySlot> slotOf(std::uint64_t window) override {
        const auto found = places.find(window);
        if (found == places.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<TrayColor> backgroundBehind(std::uint64_t window) override {
        const auto found = backgrounds.find(window);
        if (found == backgrounds.end())
            return std::nullopt;
        return found->second;
    }
    bool hasTray() override { return trayRuns; }
    Subscription observeTrayStarted(std::function<void()> started) override {
        return trayStarted_.add(std::move(started));
    }
    std::optional<ColorScheme> statusBarScheme() override { return barScheme; }
    bool clickOpensItemMenu() override { return clickOpensMenu; }
    bool readsPointerEverywhere() override { return pointerEverywhere; }
    StatusAreaPlace statusAreaPlace() override { return place; }
    // An item that finds no bus: the status item can only be an icon in an X11 tray.
    std::unique_ptr<StatusNotifierItem> makeNotifierItem() override {
        return std::make_unique<SimulatedStatusNotifierItem>();
    }

    // A tray starts: it runs from now on and its observers hear of it.
    void startTray() {
        trayRuns = true;
        trayStarted_.notify();
    }

    std::optional<TrayColors> trayColors;
    // The slot each embedded window was given.
    std::map<std::uint64_t, TraySlot> places;
    // The colour behind each embedded window.
    std::map<std::uint64_t, TrayColor> backgrounds;
    bool trayRuns = false;
    std::optional<ColorScheme> barScheme;
    bool clickOpensMenu = false;
    bool pointerEverywhere = true;
    StatusAreaPlace place = StatusAreaPlace::other;

private:
    ObserverList<> trayStarted_;
};

} // namespace corvella::host
