/*
 * Hands notifications to the desktop's notification center and brings the user's answers back. The
 * constructor installs the response handler and registers the category; notify checks the category
 * again, then adds a request whose user info carries the route. A click returns through
 * didReceive, which reads that route out and posts the showing of the window and the following of
 * the route to the main queue.
 */
#include "CorvellaApp/Shell/NotificationManager.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "Host/Host.h"

#include <QCoreApplication>
#include <QUuid>

namespace corvella {

namespace {

const char* const viewDetailsTitle = QT_TRANSLATE_NOOP("NotificationManager", "View Details");

} // namespace

NotificationManager::NotificationManager(Dependencies dependencies)
    : center_(dependencies.notifications), log_(dependencies.log), mainQueue_(dependencies.mainQueue),
      showMainWindow_(std::move(dependencies.showMainWindow)) {
    center_.setResponseHandler(
        lifetime_.guard([this](const host::NotificationResponse& response) { didReceive(response); }));
    registerCategory();
}

void NotificationManager::registerCategory() {
    const std::string title = AppLocale::text("NotificationManager", viewDetailsTitle).toStdString();
    // Only the last registered title is compared, so switching the language and back between two
    // notifications registers nothing.
    if (registeredActionTitle_ == title)
        return;
    registeredActionTitle_ = title;
    center_.setCategories({host::NotificationCategory{
        categoryIdentifier, {host::NotificationAction{viewDetailsActionIdentifier, title, true}}}});
}

NotificationManager::~NotificationManager() {
    center_.setResponseHandler({});
}

void NotificationManager::notify(const std::string& title, const std::string& body,
                                 const std::optional<std::string>& route) {
    // The button speaks the language chosen now, like the texts the caller made.
    registerCategory();
    host::NotificationRequest request;
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    request.title = title;
    request.body = body;
    request.categoryIdentifier = categoryIdentifier;
    if (route)
        request.userInfo[routeKey] = *route;
    // The callback holds the log and a copy of the title instead of the manager, so it does not
    // depend on the manager still existing, only on the log.
    center_.add(request, [&log = log_, title](const std::optional<std::string>& error) {
        if (error)
            log.error(host::LogCategory::app, "notification not shown: " + title + ": " + *error);
    });
}

void NotificationManager::didReceive(const host::NotificationResponse& response) {
    if (response.actionIdentifier != host::Notifications::defaultActionIdentifier &&
        response.actionIdentifier != viewDetailsActionIdentifier)
        return;
    std::optional<std::string> route;
    if (const auto found = response.userInfo.find(routeKey); found != response.userInfo.end())
        route = found->second;
    // The route is copied because the response is only a reference; onRouteSelected is looked up
    // when the turn runs, so a handler set in between is still called.
    lifetime_.handle().post(mainQueue_, [this, route] {
        if (showMainWindow_)
            showMainWindow_();
        if (route && onRouteSelected)
            onRouteSelected(*route);
    });
}

} // namespace corvella
