/*
 * Keeps granted registrations in a map ordered by reference and plays two kinds of events to the
 * installed handlers. `press` looks a registration up by its combination and `deliverPress` by the
 * name given through `describe`; both end in `deliver`, which asks the press handlers. `decide`
 * goes to the place handlers instead, with the reference of the registration.
 */
#include "Host/Simulated/SimulatedGlobalHotKeys.h"

namespace corvella::host {

void SimulatedGlobalHotKeys::installHandler(Handler handler) {
    handlers_.push_back(std::move(handler));
}

void SimulatedGlobalHotKeys::installPlaceHandler(PlaceHandler handler) {
    placeHandlers_.push_back(std::move(handler));
}

bool SimulatedGlobalHotKeys::decide(HotKeyIdentifier identifier, HotKeyPlace decided) {
    for (const auto& [reference, registration] : live_) {
        if (registration.identifier != identifier)
            continue;
        // Copies, because a handler may unregister this shortcut or install another handler,
        // either of which could invalidate what the loop reads.
        const std::uint64_t live = reference;
        const auto handlers = placeHandlers_;
        for (const PlaceHandler& handler : handlers)
            handler(live, decided);
        return true;
    }
    return false;
}

GlobalHotKeys::Registration SimulatedGlobalHotKeys::registerHotKey(std::uint32_t keyCode,
                                                                   std::uint32_t modifiers,
                                                                   HotKeyIdentifier identifier) {
    ++registerCalls;
    // A refused call counts in `registerCalls` but uses up no reference: a success, a refusal and
    // a success give 1, none and 2.
    if (taken.contains({keyCode, modifiers}))
        return {registrationRefused, 0};
    for (const auto& [reference, registration] : live_)
        if (registration.keyCode == keyCode && registration.modifiers == modifiers)
            return {registrationRefused, 0};
    const std::uint64_t reference = nextReference_++;
    live_[reference] = {keyCode, modifiers, identifier};
    return {0, reference, place};
}

void SimulatedGlobalHotKeys::describe(const HotKeyIdentifier& identifier, std::string name,
                                      std::string title) {
    descriptions[identifier.id] = {std::move(name), std::move(title)};
}

bool SimulatedGlobalHotKeys::deliverPress(std::string_view name) {
    for (const auto& [reference, registration] : live_) {
        // A registration that was never described is passed over. When two share a name, the one
        // with the lowest reference is pressed.
        const auto described = descriptions.find(registration.identifier.id);
        if (described != descriptions.end() && described->second.first == name) {
            deliver(registration.identifier);
            return true;
        }
    }
    return false;
}

void SimulatedGlobalHotKeys::unregisterHotKey(std::uint64_t reference) {
    ++unregisterCalls;
    // Erasing a reference that is not live changes nothing, yet the call is counted.
    live_.erase(reference);
}

std::optional<std::string> SimulatedGlobalHotKeys::layoutText(std::uint16_t keyCode) {
    layoutLookups.push_back(keyCode);
    const auto found = layout.find(keyCode);
    if (found == layout.end())
        return std::nullopt;
    return found->second;
}

bool SimulatedGlobalHotKeys::press(std::uint32_t keyCode, std::uint32_t modifiers) {
    for (const auto& [reference, registration] : live_)
        if (registration.keyCode == keyCode && registration.modifiers == modifiers) {
            deliver(registration.identifier);
            return true;
        }
    return false;
}

void SimulatedGlobalHotKeys::deliver(HotKeyIdentifier identifier) {
    // Runs on a copy, so a handler may install others meanwhile. The newest handler is asked
    // first, and the first to return true ends the delivery.
    const auto handlers = handlers_;
    for (auto handler = handlers.rbegin(); handler != handlers.rend(); ++handler)
        if ((*handler)(identifier))
            return;
}

std::vector<SimulatedGlobalHotKeys::Live> SimulatedGlobalHotKeys::live() const {
    std::vector<Live> result;
    for (const auto& [reference, registration] : live_)
        result.push_back(registration);
    return result;
}

} // namespace corvella::host
