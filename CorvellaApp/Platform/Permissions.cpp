#include "CorvellaApp/Platform/Permissions.h"

#include "Host/Host.h"

#include <QGuiApplication>

namespace corvella {

Permissions::Permissions(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(dependencies) {
    accessibility_ = dependencies_.accessibility.isProcessTrusted();
    screenRecording_ = dependencies_.screenCapture.preflight();
    updatePoll();
}

Permissions::~Permissions() {
    poll_.cancel();
}

bool Permissions::userCanGrant() const {
    return dependencies_.systemSettings.userGrantsPrivacyPermissions();
}

bool Permissions::windowAccessWaitsForLogin() const {
    return !accessibility_ && dependencies_.systemSettings.windowAccessWaitsForLogin();
}

QString Permissions::loginToFinishText() {
    return tr("Log out and back in to finish setting up window tools.");
}

void Permissions::refresh() {
    const bool accessibility = dependencies_.accessibility.isProcessTrusted();
    const bool screenRecording = dependencies_.screenCapture.preflight();
    if (accessibility != accessibility_) {
        accessibility_ = accessibility;
        emit accessibilityChanged(accessibility_);
    }
    if (screenRecording != screenRecording_) {
        screenRecording_ = screenRecording;
        emit screenRecordingChanged(screenRecording_);
    }
    updatePoll();
}

void Permissions::updatePoll() {
    if (accessibility_ && screenRecording_) {
        poll_.cancel();
        poll_ = {};
        return;
    }
    if (!poll_.isValid())
        poll_ = dependencies_.mainQueue.repeating(pollInterval, [this] { refresh(); });
}

void Permissions::requestAccessibility() {
    // The flags are not refreshed here: the next activation or poll brings the change.
    if (!dependencies_.accessibility.isProcessTrustedWithPrompt(true))
        openPrivacyPane("Privacy_Accessibility");
}

void Permissions::requestScreenRecording() {
    if (dependencies_.screenCapture.request()) {
        refresh();
        return;
    }
    // Asking for the shareable content is what makes the system list the application in the pane.
    // The query may finish after this object is gone; then there is nobody to open the pane for.
    dependencies_.screenCapture.queryShareableContent(
        lifetime_.guard([this] { openPrivacyPane("Privacy_ScreenCapture"); }));
}

void Permissions::openPrivacyPane(const char* anchor) {
    (void)dependencies_.systemSettings.openPane(std::string(panePrefix) + anchor);
}

} // namespace corvella
