/*
 * Turns a screen point into a running application in three stages, each of which gives up with no
 * result as soon as one answer is missing. The point is first hit-tested and must land in the
 * Dock's own process. The walk then climbs AXParent links to an application's Dock item, and the
 * AXURL of that item is compared as a cleaned path with the bundle location of each running
 * application.
 */
#include "CorvellaApp/Dock/DockItemLocator.h"

#include "CorvellaApp/Platform/AX.h"

#include <QDir>
#include <QString>
#include <QUrl>

#include <cmath>
#include <limits>
#include <vector>

namespace corvella::DockItemLocator {

namespace {

// A location as a clean absolute path: a file address or a plain path; empty when it is neither.
QString standardizedPath(const std::string& location) {
    const QString text = QString::fromStdString(location);
    QString path;
    if (text.startsWith(QLatin1String("file:"))) {
        const QUrl url(text);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        path = url.toLocalFile();
    } else {
        path = text;
    }
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    return QDir::cleanPath(path);
}

// Converting a double beyond float's range is undefined behaviour, so this check must come before
// the casts in the hit test.
bool fitsFloat(double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

} // namespace

std::optional<host::RunningApplication> runningApp(host::Workspace& workspace, host::Accessibility& ax,
                                                   double x, double y) {
    std::optional<std::int64_t> dockPid;
    for (const host::RunningApplication& app : workspace.runningApplications())
        if (app.bundleIdentifier == dockIdentifier) {
            dockPid = app.processIdentifier;
            break;
        }
    if (!dockPid || !fitsFloat(x) || !fitsFloat(y))
        return std::nullopt;

    const host::AXElement systemWide = ax.systemWideElement();
    (void)ax.setMessagingTimeout(systemWide, 0.3f);
    const std::optional<host::AXElement> hit =
        ax.elementAtPosition(systemWide, static_cast<float>(x), static_cast<float>(y));
    if (!hit)
        return std::nullopt;
    // A window covering the Dock belongs to another process and ends the search here.
    const std::optional<std::int32_t> hitPid = ax.processId(*hit);
    if (!hitPid || *hitPid != *dockPid)
        return std::nullopt;

    // Walk up to the Dock item, bounded, and never round a cycle.
    std::optional<host::AXElement> item;
    std::vector<host::AXElement> seen;
    host::AXElement element = *hit;
    // Depth 0 is the hit element itself, so at most 33 elements are examined.
    for (int depth = 0; depth <= maxParentDepth; ++depth) {
        if (AX::value<std::string>(ax, element, "AXRole") == "AXDockItem") {
            item = element;
            break;
        }
        seen.push_back(element);
        const std::optional<host::AXElement> parent = AX::value<host::AXElement>(ax, element, "AXParent");
        if (!parent || std::find(seen.begin(), seen.end(), *parent) != seen.end())
            return std::nullopt;
        element = *parent;
    }
    // The item is still empty when the climb ran out of steps.
    if (!item || AX::value<std::string>(ax, *item, "AXSubrole") != "AXApplicationDockItem")
        return std::nullopt;
    const std::optional<host::AXUrl> url = AX::value<host::AXUrl>(ax, *item, "AXURL");
    if (!url)
        return std::nullopt;
    const QString itemPath = standardizedPath(url->url);
    if (itemPath.isEmpty())
        return std::nullopt;
    for (const host::RunningApplication& app : workspace.runningApplications())
        if (app.bundleLocation && standardizedPath(*app.bundleLocation) == itemPath)
            return app;
    return std::nullopt;
}

} // namespace corvella::DockItemLocator
