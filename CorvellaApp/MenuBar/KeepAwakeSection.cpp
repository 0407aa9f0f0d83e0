/*
 * Lets the user start and stop a keep-awake session and shows how long it lasts or why it is off.
 * The controller owns the session; the switch and the length buttons call it, and its signals lead
 * back to render, which sets the switch and the status text from the controller's state. render
 * also decides, through updateTicking, whether a one-second timer runs to keep the countdown
 * moving. That timer exists only for a visible section with a session that has an end, so showing
 * and hiding the section matter too.
 */
#include "CorvellaApp/MenuBar/KeepAwakeSection.h"

#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/KeepAwake/KeepAwakeDurationLabel.h"
#include "CorvellaApp/Widgets/MiniSwitch.h"
#include "CorvellaApp/Widgets/ToolsSectionHeader.h"
#include "CorvellaCore/KeepAwake/KeepAwakePolicy.h"
#include "CorvellaCore/MenuBar/ToolsTabText.h"
#include "Host/Clock.h"
#include "Host/Workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

namespace {

// The capsule of a session length: a muted fill behind a caption, the whole capsule clickable.
const QString capsuleStyle = QStringLiteral(
    "QPushButton { background-color: rgba(128, 128, 128, 38); border: none; border-radius: 9px;"
    " padding: 4px 0px; font-weight: 500; }"
    "QPushButton:hover { background-color: rgba(128, 128, 128, 64); }"
    "QPushButton:pressed { background-color: rgba(128, 128, 128, 90); }");

} // namespace

KeepAwakeSection::KeepAwakeSection(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), dependencies_(dependencies) {
    setObjectName(QStringLiteral("keepAwakeSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    switch_ = new MiniSwitch;
    switch_->setObjectName(QStringLiteral("keepAwakeSwitch"));
    switch_->setAccessibleName(tr("Keep Awake"));
    switch_->setToolTip(tr("Keep Awake"));
    column->addWidget(new ToolsSectionHeader("cup.and.saucer", tr("Keep Awake"), switch_, this));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("keepAwakeStatus"));
    status_->setWordWrap(true);
    ToolsSectionHeader::makeSecondaryCaption(*status_);
    column->addWidget(status_);

    auto* durations = new QHBoxLayout;
    durations->setSpacing(4);
    // One button for each length the policy offers, so a new length there needs no change here.
    // The minutes also form the object name, as in "keepAwakeDuration_30" for 30.
    for (const std::int64_t minutes : KeepAwakePolicy::durations) {
        auto* button = new QPushButton(KeepAwakeDurationLabel::shortTitle(minutes), this);
        button->setObjectName(QStringLiteral("keepAwakeDuration_%1").arg(minutes));
        button->setToolTip(KeepAwakeDurationLabel::title(minutes));
        button->setAccessibleName(KeepAwakeDurationLabel::title(minutes));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setStyleSheet(capsuleStyle);
        QFont caption = button->font();
        // The style sheet sets the weight but not the size, so the size comes from the font: 10
        // points become 8.5.
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        button->setFont(caption);
        connect(button, &QPushButton::clicked, this, [this, minutes] {
            dependencies_.keepAwake.startSession(minutes);
            // Rendered directly as well as through the signals, so the view is right even when the
            // call emits none.
            render();
        });
        // Equal stretch shares the width evenly, whatever the length of the captions.
        durations->addWidget(button, 1);
        durationButtons_[minutes] = button;
    }
    column->addLayout(durations);

    connect(switch_, &MiniSwitch::clicked, this, &KeepAwakeSection::switchClicked);
    connect(&dependencies_.keepAwake, &KeepAwakeController::sessionChanged, this, &KeepAwakeSection::render);
    connect(&dependencies_.keepAwake, &KeepAwakeController::reasonChanged, this, &KeepAwakeSection::render);
    connect(&dependencies_.keepAwake, &KeepAwakeController::refusalChanged, this, &KeepAwakeSection::render);
    render();
}

// The timer's function holds a bare pointer to this section, so it is stopped before the members
// it uses are destroyed.
KeepAwakeSection::~KeepAwakeSection() {
    tick_.cancel();
}

void KeepAwakeSection::switchClicked(bool on) {
    // Turning the switch on starts a session of the length the settings give (none runs, or the
    // switch would have been on); turning it off ends the running one.
    if (on)
        dependencies_.keepAwake.toggleSession();
    else
        dependencies_.keepAwake.stopSession();
    // Brings the switch back in line with the real session: if the start did not succeed, it must
    // not stay on.
    render();
}

// Describes the session if there is one. Only the off state leaves the switch, and there a refusal
// from the controller takes precedence over the plain "Off" text.
QString KeepAwakeSection::statusText() const {
    const KeepAwakeController& keepAwake = dependencies_.keepAwake;
    host::Workspace& workspace = dependencies_.workspace;
    const KeepAwakeStatus status = ToolsTabText::keepAwakeStatus(
        keepAwake.session(), keepAwake.reason(), [&workspace](const std::string& identifier) {
            std::optional<std::string> name;
            if (const auto installed = workspace.installedApplication(identifier))
                name = installed->name;
            return name;
        });
    switch (status.kind) {
    case KeepAwakeStatus::Kind::untilTurnedOff:
        return tr("On until you turn it off");
    case KeepAwakeStatus::Kind::countingDown: {
        // The end minus the present: an end at 12:30:00 seen at 12:10:00 leaves 1200 seconds. The
        // end is read without a check, so this kind must come with one.
        const double left = status.endsAt->secondsSince(dependencies_.clock.now());
        return tr("On for %1 more").arg(QString::fromStdString(ToolsTabText::countdown(left)));
    }
    case KeepAwakeStatus::Kind::whileApplicationOpen:
        return tr("On while %1 is open").arg(QString::fromStdString(status.applicationName));
    case KeepAwakeStatus::Kind::off:
        break;
    }
    if (const auto refusal = keepAwake.refusal())
        return KeepAwakeController::refusalText(*refusal);
    return tr("Off: the computer sleeps as usual");
}

// Reads the state afresh each time, so the signals, the clicks and the timer can call it in any
// order.
void KeepAwakeSection::render() {
    switch_->setChecked(dependencies_.keepAwake.session().has_value());
    const QString text = statusText();
    // An equal text is not set again, as this runs every second during a countdown.
    if (status_->text() != text)
        status_->setText(text);
    updateTicking();
}

void KeepAwakeSection::updateTicking() {
    const auto& session = dependencies_.keepAwake.session();
    // Without an end there is nothing to count, and a hidden section needs no updates.
    const bool counting = session && session->endsAt && isVisible();
    if (!counting) {
        tick_.cancel();
        return;
    }
    // A running timer is left alone. render comes through here on each tick, and starting anew
    // each time would keep replacing the timer from inside its own call.
    if (tick_.isCancelled())
        tick_ = dependencies_.mainQueue.repeating(1.0, [this] { render(); });
}

// No ticks came while the section was hidden, so the text may be out of date. Qt already counts
// the widget as visible here, so this render can also start the timer, which the one in the
// constructor could not.
void KeepAwakeSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    render();
}

void KeepAwakeSection::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Stopped directly, without waiting for another render to notice that the section is hidden.
    tick_.cancel();
}

} // namespace corvella
