/*
 * Steps an integer setting by a fixed amount with two arrow buttons, holding no copy of the value.
 * A click goes to stepBy, which reads the current value, writes the next one if it differs, and
 * calls refresh to set which arrows are enabled. Changes made elsewhere reach the arrows only when
 * the owner calls refresh.
 */
#include "CorvellaApp/Settings/Stepper.h"

#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/SettingsRowParts.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvella {

Stepper::Stepper(Read read, Write write, std::int64_t lower, std::int64_t upper, std::int64_t step,
                 QWidget* parent)
    : QWidget(parent), read_(std::move(read)), write_(std::move(write)), lower_(lower), upper_(upper),
      step_(step) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto makeButton = [this, layout](const char* name, std::string_view symbol, std::int64_t delta) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(symbolIcon(symbol, QPalette::ButtonText));
        button->setIconSize(QSize(10, 10));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(20, 13);
        connect(button, &QToolButton::clicked, this, [this, delta] { stepBy(delta); });
        layout->addWidget(button);
        return button;
    };
    up_ = makeButton("stepUp", "chevron.up", step_);
    down_ = makeButton("stepDown", "chevron.down", -step_);
    // Needs both buttons, as does refresh below, so they come after the two makeButton calls.
    retranslate();
    followLanguage(*this, [this] { retranslate(); });
    refresh();
}

// A value beyond a bound still leaves the way back open: with a range of 0 to 100, a stored 150
// disables up and keeps down enabled.
void Stepper::refresh() {
    const std::int64_t value = read_();
    up_->setEnabled(value < upper_);
    down_->setEnabled(value > lower_);
}

// With a range of 0 to 100 and a step of 10, up from 95 gives 100. From a stored 150, down gives
// 140, clamped to 100, while up leaves 150 as it is and writes nothing.
void Stepper::stepBy(std::int64_t delta) {
    const std::int64_t value = read_();
    // A stored value outside the range (an imported one) comes back to the nearest bound.
    const std::int64_t next = delta > 0
                                  ? (value >= upper_ ? value : std::clamp(value + delta, lower_, upper_))
                                  : (value <= lower_ ? value : std::clamp(value + delta, lower_, upper_));
    if (next != value)
        write_(next);
    // Reads the value back through read_, so the arrows follow what was stored and not what was
    // asked for.
    refresh();
}

void Stepper::retranslate() {
    up_->setAccessibleName(tr("Increment"));
    down_->setAccessibleName(tr("Decrement"));
}

} // namespace corvella
