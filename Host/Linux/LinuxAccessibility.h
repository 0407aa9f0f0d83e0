#pragma once

#include "Host/Accessibility.h"
#include "Host/Linux/LinuxX11Session.h"

namespace corvella::host {

// On an X11 session the X server gives every client what the accessibility permission guards
// (other applications' windows, synthetic input), so the process counts as trusted exactly while
// such a session is reachable; under Wayland or without a display it is not. There is no prompt to
// show and no way to grant more. Linux has no accessibility tree of other applications' windows
// that this program could ask: every element answers that the interface is disabled, and the
// private helpers are missing.
class LinuxAccessibility final : public Accessibility {
public:
    bool isProcessTrusted() override { return isReachableX11Session(); }
    bool isProcessTrustedWithPrompt(bool) override { return isProcessTrusted(); }
    AXElement applicationElement(std::int32_t pid) override { return {pid, 0}; }
    AXElement systemWideElement() override { return {}; }
    AXAttributeResult copyAttributeValue(const AXElement&, const std::string&) override {
        return {AXError::apiDisabled, std::nullopt};
    }
    AXError setAttributeValue(const AXElement&, const std::string&, const AXValue&) override {
        return AXError::apiDisabled;
    }
    AXError performAction(const AXElement&, const std::string&) override { return AXError::apiDisabled; }
    AXError setMessagingTimeout(const AXElement&, float) override { return AXError::apiDisabled; }
    std::optional<std::int32_t> processId(const AXElement&) override { return std::nullopt; }
    std::optional<AXElement> elementAtPosition(const AXElement&, float, float) override {
        return std::nullopt;
    }
    std::optional<AXObserverId> createObserver(std::int32_t, ObserverCallback) override {
        return std::nullopt;
    }
    AXError addNotification(AXObserverId, const AXElement&, const std::string&) override {
        return AXError::invalidUIElementObserver;
    }
    AXError removeNotification(AXObserverId, const AXElement&, const std::string&) override {
        return AXError::invalidUIElementObserver;
    }
    void removeObserver(AXObserverId) override {}
    bool hasWindowNumberLookup() const override { return false; }
    AXError windowNumber(const AXElement&, std::uint32_t&) override { return AXError::apiDisabled; }
    bool hasRemoteTokenLookup() const override { return false; }
    std::optional<AXElement> createWithRemoteToken(const std::vector<std::uint8_t>&) override {
        return std::nullopt;
    }
};

} // namespace corvella::host
