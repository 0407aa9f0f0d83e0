/*
 * Keeps a check box in line with the system's login item. A click runs setLoginItem, which asks
 * the manager for the change, reads the status again, records the outcome in state_ and calls
 * render. The State belongs to the caller and must outlive this widget; a section built anew over
 * the same State shows the same note and error.
 */
#include "CorvellaApp/Settings/GeneralSection.h"

#include "CorvellaApp/Settings/SettingsDependencies.h"
#include "CorvellaApp/System/LoginItemManager.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/SettingsRowParts.h"
#include "Host/LoginItems.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace corvella {

namespace {

// An item that waits for approval counts as on, because the user has already asked for it.
// Otherwise the box would jump back to off after the click, with the approval note below it.
bool isOn(host::LoginItems::Status status) {
    return status == host::LoginItems::Status::enabled ||
           status == host::LoginItems::Status::requiresApproval;
}

} // namespace

GeneralSection::State GeneralSection::initialState(SettingsDependencies& dependencies) {
    const host::LoginItems::Status status = dependencies.loginItems.status();
    return State{isOn(status), status == host::LoginItems::Status::requiresApproval, std::nullopt};
}

GeneralSection::GeneralSection(SettingsDependencies& dependencies, State& state, QWidget* parent)
    : QGroupBox(tr("General"), parent), dependencies_(dependencies), state_(state) {
    setObjectName(QStringLiteral("settingsGeneralSection"));
    auto* layout = new QVBoxLayout(this);
    toggle_ = new QCheckBox(tr("Launch at Login"), this);
    toggle_->setObjectName(QStringLiteral("settingsLaunchAtLogin"));
    layout->addWidget(toggle_);
    approvalNote_ = SettingsRowParts::symbolNote(
        "exclamationmark.triangle.fill",
        tr("Waiting for your approval in the system settings under Startup Applications. Until then Corvella "
           "won't start at login."),
        QColor(0xff, 0x95, 0x00), this);
    approvalNote_->setObjectName(QStringLiteral("settingsLoginApprovalNote"));
    layout->addWidget(approvalNote_);
    error_ = makeCaptionLabel(QString(), this);
    error_->setObjectName(QStringLiteral("settingsLoginError"));
    QPalette palette = error_->palette();
    palette.setColor(QPalette::WindowText, QColor(0xd7, 0x00, 0x15));
    error_->setPalette(palette);
    error_->setForegroundRole(QPalette::WindowText);
    layout->addWidget(error_);
    // The toggle shows what the login item is, never only what was clicked.
    connect(toggle_, &QCheckBox::clicked, this, &GeneralSection::setLoginItem);
    render();
}

void GeneralSection::setLoginItem(bool enabled) {
    // Whether the system now waits for the user's approval, or why the change failed.
    Expected<bool, host::LoginItems::Failure> outcome = false;
    // A successful disable assigns nothing and leaves the initial false, which means success with
    // no approval awaited.
    if (enabled)
        outcome = dependencies_.loginItemManager.enable();
    else if (const auto disabled = dependencies_.loginItemManager.disable(); !disabled)
        outcome = disabled.failure();
    // Tests whether the call succeeded, not the bool inside: a held false still enters this
    // branch.
    if (outcome) {
        state_.needsApproval = *outcome;
        state_.enabled = isOn(dependencies_.loginItems.status());
        state_.error.reset();
    } else {
        state_.error = QString::fromStdString(outcome.text());
        // Qt has already flipped the box on the click, so the real status is read after a failure
        // too and render puts the box back where it belongs.
        state_.enabled = isOn(dependencies_.loginItems.status());
    }
    render();
}

void GeneralSection::render() {
    // setChecked does not emit clicked, so showing the state never starts another change.
    toggle_->setChecked(state_.enabled);
    approvalNote_->setHidden(!state_.needsApproval);
    error_->setText(state_.error.value_or(QString()));
    error_->setHidden(!state_.error);
}

} // namespace corvella
