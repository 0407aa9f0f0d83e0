#pragma once

#include "Host/Accessibility.h"
#include "Host/Simulated/SimulatedDesktop.h"

#include <map>

namespace corvella::host {

// Accessibility over the simulated desktop. Setting "AXMinimized", "AXFrontmost" or "AXHidden" and
// performing "AXRaise" change the desktop; every call that changes something, sets a time-out or
// creates an element from a token is recorded in the desktop's requests.
class SimulatedAccessibility final : public Accessibility {
public:
    explicit SimulatedAccessibility(SimulatedDesktop& desktop) : desktop_(desktop) {}

    bool isProcessTrusted() override { return trusted; }
    bool isProcessTrustedWithPrompt(bool prompt) override;
    AXElement applicationElement(std::int32_t pid) override {
        return SimulatedDesktop::applicationElement(pid);
    }
    AXElement systemWideElement() override { return {}; }
    Expected<AXValue, AXError> copyAttributeValue(const AXElement& element, const std::string& attribute) override;
    Done<AXError> setAttributeValue(const AXElement& element, const std::string& attribute,
                              const AXValue& value) override;
    Done<AXError> performAction(const AXElement& element, const std::string& action) override;
    Done<AXError> setMessagingTimeout(const AXElement& element, float seconds) override;
    std::optional<std::int32_t> processId(const AXElement& element) override;
    std::optional<AXElement> elementAtPosition(const AXElement& element, float x, float y) override;
    std::optional<AXObserverId> createObserver(std::int32_t pid, ObserverCallback callback) override;
    Done<AXError> addNotification(AXObserverId observer, const AXElement& element,
                            const std::string& notification) override;
    Done<AXError> removeNotification(AXObserverId observer, const AXElement& element,
                               const std::string& notification) override;
    void removeObserver(AXObserverId observer) override;
    bool hasWindowNumberLookup() const override { return windowNumberLookupPresent; }
    Expected<std::uint32_t, AXError> windowNumber(const AXElement& element) override;
    bool hasRemoteTokenLookup() const override { return remoteTokenLookupPresent; }
    std::optional<AXElement> createWithRemoteToken(const std::vector<std::uint8_t>& token) override;

    // Delivers a notification of `element` to every observer of its process registered for it;
    // returns how many callbacks ran.
    std::size_t post(const AXElement& element, const std::string& notification);

    bool trusted = false;
    // Whether the system would grant trust when it prompts (the user clicks allow at once).
    bool grantOnPrompt = false;
    int promptCount = 0;
    bool windowNumberLookupPresent = true;
    bool remoteTokenLookupPresent = true;
    // Whether observers can be created at all.
    bool observersAvailable = true;
    // How many elements `createWithRemoteToken` was asked for.
    std::size_t remoteTokenCalls = 0;

private:
    struct Observer {
        std::int32_t pid;
        ObserverCallback callback;
        std::set<std::pair<std::uint64_t, std::string>> notifications;
    };

    SimulatedDesktop& desktop_;
    std::map<AXObserverId, Observer> observers_;
    AXObserverId nextObserver_ = 1;
};

} // namespace corvella::host
