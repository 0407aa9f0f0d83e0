#pragma once

#include "Host/GlobalHotKeys.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace corvella::host {

// Global shortcuts that the test presses. A combination another application holds (`taken`), or one
// this process has registered already, is refused. Key names come from a scripted layout.
class SimulatedGlobalHotKeys final : public GlobalHotKeys {
public:
    struct Live {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        HotKeyIdentifier identifier;
    };

    void installHandler(Handler handler) override;
    void installPlaceHandler(PlaceHandler handler) override;
    Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                HotKeyIdentifier identifier) override;
    void unregisterHotKey(std::uint64_t reference) override;
    void describe(const HotKeyIdentifier& identifier, std::string name, std::string title) override;
    bool deliverPress(std::string_view name) override;
    std::optional<std::string> layoutText(std::uint16_t keyCode) override;

    // Presses a combination: the handlers run when it is registered; returns whether it was.
    bool press(std::uint32_t keyCode, std::uint32_t modifiers);
    // Delivers a press with any identifier, registered or not.
    void deliver(HotKeyIdentifier identifier);
    std::vector<Live> live() const;
    // The desktop decides, later, where the live registration of `identifier` is heard: the place
    // handlers hear it. False when no live registration has that identifier.
    bool decide(HotKeyIdentifier identifier, HotKeyPlace decided);
    std::size_t handlerCount() const { return handlers_.size(); }

    // Where registrations land, as the desktop of the test decides.
    HotKeyPlace place = HotKeyPlace::displayGrab;
    // The names and titles given through `describe`, by identifier number.
    std::map<std::uint32_t, std::pair<std::string, std::string>> descriptions;
    // Combinations held by other applications.
    std::set<std::pair<std::uint32_t, std::uint32_t>> taken;
    // What the keyboard layout gives each key; the letters of a US layout unless changed.
    std::map<std::uint16_t, std::string> layout{
        {0, "a"},  {1, "s"},  {2, "d"},  {3, "f"},  {4, "h"},  {5, "g"},  {6, "z"},  {7, "x"},
        {8, "c"},  {9, "v"},  {11, "b"}, {12, "q"}, {13, "w"}, {14, "e"}, {15, "r"}, {16, "y"},
        {17, "t"}, {31, "o"}, {32, "u"}, {34, "i"}, {35, "p"}, {37, "l"}, {38, "j"}, {40, "k"},
        {45, "n"}, {46, "m"}, {18, "1"}, {19, "2"}, {29, "0"}};
    // Key codes asked of the layout, in order.
    std::vector<std::uint16_t> layoutLookups;
    std::size_t registerCalls = 0;
    std::size_t unregisterCalls = 0;

private:
    std::vector<Handler> handlers_;
    std::vector<PlaceHandler> placeHandlers_;
    std::map<std::uint64_t, Live> live_;
    std::uint64_t nextReference_ = 1;
};

} // namespace corvella::host
