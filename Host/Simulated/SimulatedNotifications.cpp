/*
 * Records notification requests and plays the user's part by passing a click to the response
 * handler. A handler must be set and the request accepted by `add` before a click can arrive.
 * Callbacks run synchronously on the caller's thread, and no lock is taken.
 */
#include "Host/Simulated/SimulatedNotifications.h"

#include <algorithm>

namespace corvella::host {

void SimulatedNotifications::setResponseHandler(ResponseHandler handler) {
    handler_ = std::move(handler);
}

void SimulatedNotifications::setCategories(const std::vector<NotificationCategory>& categories) {
    categories_ = categories;
}

void SimulatedNotifications::requestAuthorization(std::function<void(bool granted)> completion) {
    ++authorizationRequests_;
    // Calling an empty `std::function` would throw, so a missing completion is skipped.
    if (completion)
        completion(grantsAuthorization);
}

void SimulatedNotifications::add(const NotificationRequest& request, Completion completion) {
    if (!available) {
        if (completion)
            completion(std::string("no notification service"));
        // A refused request is not recorded, so it cannot be clicked later.
        return;
    }
    // Recorded before the completion runs, so the completion can already find and click it.
    requests_.push_back(request);
    if (completion)
        completion(std::nullopt);
}

bool SimulatedNotifications::click(const std::string& identifier, const std::string& actionIdentifier) {
    const auto found = std::find_if(requests_.begin(), requests_.end(),
                                    [&](const NotificationRequest& r) { return r.identifier == identifier; });
    if (found == requests_.end() || !handler_)
        return false;
    handler_(NotificationResponse{found->identifier, actionIdentifier, found->userInfo});
    return true;
}

bool SimulatedNotifications::clickLast(const std::string& actionIdentifier) {
    if (requests_.empty())
        return false;
    return click(requests_.back().identifier, actionIdentifier);
}

} // namespace corvella::host
