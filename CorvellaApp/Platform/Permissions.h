#pragma once

#include "Host/Lifetime.h"
#include "Host/MainQueue.h"

#include <QObject>

namespace corvella {

namespace host {
class Accessibility;
class ScreenCapture;
class SystemSettings;
} // namespace host

// Whether the privacy permissions the features need are granted: Accessibility (the Dock click, the
// switcher, pinning, the synthetic paste) and Screen Recording (window pictures and live copies).
// Kept current on every activation of the application and, while either is missing, by a poll
// every 2 seconds. Main thread only.
class Permissions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool accessibility READ accessibility NOTIFY accessibilityChanged)
    Q_PROPERTY(bool screenRecording READ screenRecording NOTIFY screenRecordingChanged)

public:
    static constexpr double pollInterval = 2.0;
    static constexpr const char* panePrefix = "x-apple.systempreferences:com.apple.preference.security?";

    struct Dependencies {
        host::Accessibility& accessibility;
        host::ScreenCapture& screenCapture;
        host::SystemSettings& systemSettings;
        host::MainQueue& mainQueue;
    };

    // Reads both permissions and starts the poll when one is missing.
    explicit Permissions(Dependencies dependencies, QObject* parent = nullptr);
    ~Permissions() override;

    bool accessibility() const { return accessibility_; }
    bool screenRecording() const { return screenRecording_; }
    // Whether the user can grant a missing permission in the system's settings. Where the kind of
    // session decides them, a missing one is something this desktop does not have: the features
    // that need it show as unavailable, with the reason, and nothing asks for it.
    bool userCanGrant() const;
    // Whether the desktop's access to other apps' windows and keys is set up and comes with the
    // user's next login (GNOME under Wayland, on a first start); the features that need it say so
    // with `loginToFinishText`.
    bool windowAccessWaitsForLogin() const;
    static QString loginToFinishText();
    // A missing permission worth asking for (a warning, an "Allow…" button): only one the user
    // could grant.
    bool asksForAccessibility() const { return !accessibility_ && userCanGrant(); }
    bool asksForScreenRecording() const { return !screenRecording_ && userCanGrant(); }
    bool isPolling() const { return poll_.isValid(); }

    // Re-reads both permissions, stores what changed, and starts or stops the poll.
    void refresh();
    // Lets the system prompt for Accessibility; opens the Accessibility pane when not trusted.
    void requestAccessibility();
    // Asks for Screen Recording; when not granted at once, opens its pane after the content query.
    void requestScreenRecording();
    // The application became active: permissions may have changed in the system's settings.
    void applicationDidBecomeActive() { refresh(); }

signals:
    void accessibilityChanged(bool granted);
    void screenRecordingChanged(bool granted);

private:
    void updatePoll();
    void openPrivacyPane(const char* anchor);

    Dependencies dependencies_;
    bool accessibility_ = false;
    bool screenRecording_ = false;
    host::TaskHandle poll_;
    host::Lifetime lifetime_;
};

} // namespace corvella
