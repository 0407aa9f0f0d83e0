/*
 * Shows the automatic-check preference as a checkbox and offers a button that runs a check at
 * once. The section holds its own copy of the flag: a click updates the copy and the updater,
 * refresh() reloads the copy from the updater, and both end in render(), which brings the checkbox
 * in line. The updater is held by reference and must outlive the section.
 */
#include "CorvellaApp/Settings/UpdatesSection.h"

#include "CorvellaApp/Shell/AppUpdater.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/SettingsRowParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

UpdatesSection::UpdatesSection(AppUpdater& updater, QWidget* parent)
    : QGroupBox(tr("Updates"), parent), updater_(updater),
      automaticUpdateChecks_(updater.automaticallyChecksForUpdates()) {
    setObjectName(QStringLiteral("settingsUpdatesSection"));
    auto* layout = new QVBoxLayout(this);
    toggle_ = new QCheckBox(tr("Check for updates automatically"), this);
    toggle_->setObjectName(QStringLiteral("settingsAutomaticUpdates"));
    layout->addWidget(toggle_);
    // Without an update feed nothing is checked, so the toggle shows off and can't be turned on (the
    // stored choice is kept) and the caption says where updates come from instead.
    auto* caption = makeCaptionLabel(
        updater_.hasUpdateSource()
            ? tr("No update source is configured: Corvella is updated by your system's package manager.")
            : tr("Corvella doesn't look for updates itself: installed as a package, it is updated by your "
                 "system's package manager with the rest of your software."),
        this);
    caption->setObjectName(QStringLiteral("settingsUpdatesCaption"));
    layout->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* checkNow = new QPushButton(tr("Check Now"), this);
    checkNow->setObjectName(QStringLiteral("settingsCheckNow"));
    row->addWidget(checkNow);
    layout->addLayout(row);

    // clicked comes from the user's action and not from setChecked(), so render() can set the box
    // without writing the preference back.
    connect(toggle_, &QCheckBox::clicked, this, [this](bool on) {
        automaticUpdateChecks_ = on;
        updater_.setAutomaticallyChecksForUpdates(on);
        render();
    });
    // window() is asked for at the click, so the message belongs to the window the section sits in
    // then.
    connect(checkNow, &QPushButton::clicked, this, [this] { updater_.checkForUpdates(window()); });
    render();
}

void UpdatesSection::refresh() {
    automaticUpdateChecks_ = updater_.automaticallyChecksForUpdates();
    render();
}

void UpdatesSection::render() {
    toggle_->setEnabled(updater_.hasUpdateSource());
    // A stored true with no source gives an unchecked box, while automaticUpdateChecks_ itself
    // stays true.
    toggle_->setChecked(automaticUpdateChecks_ && updater_.hasUpdateSource());
}

} // namespace corvella
