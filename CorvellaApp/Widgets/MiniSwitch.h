#pragma once

#include <QAbstractButton>

namespace corvella {

// A small on/off switch: a rounded track with a knob that sits at the trailing end while on.
// It is checkable; a click flips it and emits clicked(bool) with the new state.
class MiniSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit MiniSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvella
