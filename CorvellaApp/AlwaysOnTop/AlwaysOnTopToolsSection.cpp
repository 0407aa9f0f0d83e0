/*
 * Builds the settings group about pinned windows and keeps it in step with the language, the
 * permissions and the window manager. The constructor makes the rows and wires them up; after
 * that, retranslate() sets the texts that depend on the language alone, while render() chooses the
 * texts and row visibility that also depend on state. Both Permissions signals and
 * setWindowManagerKeepsAbove() lead to render(). A language change runs both functions, because
 * the note and the desktop text are translated only in render(). The permissions and the main
 * queue are held by reference and must outlive the section.
 */
#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopToolsSection.h"

#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Shortcuts/HotKeyRecorderView.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/SettingsRowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

namespace {

const QColor orange(255, 149, 0);

// The label and the button come back through `text` and `allow`, so the section can fill them in
// later; both start without text. The button's object name is built from the row's:
// "toolsPinAccessibilityWarning" gives "toolsPinAccessibilityWarningAllow". The row belongs to
// `parent`.
QWidget* warningRow(const char* name, QLabel*& text, QPushButton*& allow, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SettingsRowParts::symbolNote("exclamationmark.triangle.fill", QString(), orange, row, &text),
                      1, Qt::AlignVCenter);
    allow = new QPushButton(row);
    allow->setObjectName(QString::fromLatin1(name) + QStringLiteral("Allow"));
    layout->addWidget(allow, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

AlwaysOnTopToolsSection::AlwaysOnTopToolsSection(Permissions& permissions, HotKeyManager* hotKeys,
                                                 host::MainQueue& mainQueue, QWidget* parent)
    : QGroupBox(parent), permissions_(permissions), hotKeys_(hotKeys), mainQueue_(mainQueue) {
    setObjectName(QStringLiteral("toolsAlwaysOnTopSection"));
    auto* column = new QVBoxLayout(this);
    // Without a manager there is nothing to record: the row is left out.
    if (hotKeys_) {
        // The holder keeps the recorder's place at the top of the column, so retranslate() can
        // swap the recorder without touching the order of the other rows.
        recorderHolder_ = new QWidget(this);
        recorderHolder_->setObjectName(QStringLiteral("toolsShortcutRow_pinWindow"));
        auto* holderLayout = new QVBoxLayout(recorderHolder_);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        column->addWidget(recorderHolder_);
    }
    note_ = makeCaptionLabel(QString(), this);
    note_->setObjectName(QStringLiteral("toolsAlwaysOnTopNote"));
    column->addWidget(note_);
    accessibilityRow_ = warningRow("toolsPinAccessibilityWarning", accessibilityText_, accessibilityAllow_, this);
    column->addWidget(accessibilityRow_);
    screenRecordingRow_ =
        warningRow("toolsPinScreenRecordingWarning", screenRecordingText_, screenRecordingAllow_, this);
    column->addWidget(screenRecordingRow_);
    desktopRow_ = new QWidget(this);
    desktopRow_->setObjectName(QStringLiteral("toolsPinDesktopNotice"));
    auto* desktopLayout = new QHBoxLayout(desktopRow_);
    desktopLayout->setContentsMargins(0, 0, 0, 0);
    desktopLayout->addWidget(SettingsRowParts::symbolNote("exclamationmark.triangle.fill", QString(), orange,
                                                          desktopRow_, &desktopText_));
    column->addWidget(desktopRow_);

    // A click only passes the request on and changes no row itself; the rows follow once a
    // Permissions signal reaches render().
    connect(accessibilityAllow_, &QPushButton::clicked, this, [this] { permissions_.requestAccessibility(); });
    connect(screenRecordingAllow_, &QPushButton::clicked, this,
            [this] { permissions_.requestScreenRecording(); });
    connect(&permissions_, &Permissions::accessibilityChanged, this, &AlwaysOnTopToolsSection::render);
    connect(&permissions_, &Permissions::screenRecordingChanged, this, &AlwaysOnTopToolsSection::render);
    retranslate();
    render();
    followLanguage(*this, [this] {
        retranslate();
        render();
    });
}

void AlwaysOnTopToolsSection::retranslate() {
    setTitle(tr("Always on Top"));
    // The old recorder is deleted at once, not with deleteLater(), so that it has left the layout
    // before its successor is added. findChildren() returns a list of its own, which deleting
    // children does not disturb.
    if (recorderHolder_) {
        // A recorder takes its title once: a new language gets a new recorder.
        for (auto* old : recorderHolder_->findChildren<HotKeyRecorderView*>(Qt::FindDirectChildrenOnly))
            delete old;
        // hotKeys_ is a QPointer and turns null if the manager is destroyed after the holder was
        // made; the holder then stays empty.
        if (hotKeys_)
            recorderHolder_->layout()->addWidget(new HotKeyRecorderView(
                tr("Pin or unpin the window in front"), HotKeyAction::pinWindow, *hotKeys_, mainQueue_,
                recorderHolder_));
    }
    accessibilityText_->setText(tr("This needs the Accessibility permission."));
    accessibilityAllow_->setText(tr("Allow…"));
    screenRecordingText_->setText(tr("The live copy needs the Screen Recording permission."));
    screenRecordingAllow_->setText(tr("Allow…"));
}

// The flag is stored first because render() reads it. Until the first call it is false, and the
// note describes the live copy.
void AlwaysOnTopToolsSection::setWindowManagerKeepsAbove(bool keeps) {
    windowManagerKeepsAbove_ = keeps;
    render();
}

// Can be run again at any time: it works everything out from the current permissions and the flag
// and keeps nothing from the last run.
void AlwaysOnTopToolsSection::render() {
    // Where other applications' windows can be reached (X11), the desktop would let them be raised;
    // only where they cannot (Wayland) is that the reason for the copies. Where the window manager
    // keeps a window above itself, there is no copy.
    if (windowManagerKeepsAbove_)
        note_->setText(tr("The window manager keeps a pinned window above the others while you work in "
                          "another window. A pinned window stays on its own desktop; up to three at a time, "
                          "until Corvella quits."));
    else if (permissions_.accessibility())
        note_->setText(tr("Corvella shows a live copy of a pinned window above the others while you work in "
                          "another window. Click the copy to use the window. A pinned window stays on its "
                          "own desktop; up to three at a time, until Corvella quits."));
    else
        note_->setText(
            tr("The system doesn't let an app put another app's window above the one you are using, "
               "so Corvella shows a live copy of a pinned window above the others while you work in "
               "another window. Click the copy to use the window. A pinned window stays on its own "
               "desktop; up to three at a time, until Corvella quits."));
    // Only what the user could grant is asked for; otherwise the desktop is the reason.
    accessibilityRow_->setVisible(permissions_.asksForAccessibility());
    screenRecordingRow_->setVisible(permissions_.asksForScreenRecording());
    // Shown when the user can grant nothing and at least one of the two permissions is missing.
    // With accessibility held but screen recording not, the row appears; with both held it stays
    // hidden, and so it does whenever the user can grant something.
    desktopRow_->setVisible(!permissions_.userCanGrant() &&
                            !(permissions_.accessibility() && permissions_.screenRecording()));
    // Set even while the row is hidden, so the wording is already right when it appears. Access
    // that only waits for a new login gets its own text, since the desktop is not the obstacle
    // then.
    desktopText_->setText(
        permissions_.windowAccessWaitsForLogin()
            ? Permissions::loginToFinishText()
            : tr("This desktop doesn't let apps reach other apps' windows, so windows can't be "
                 "pinned here."));
}

} // namespace corvella
