#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QToolButton;

namespace corvella {

// A pair of arrow buttons that step an integer setting up or down within a range. The buttons
// never take the keyboard focus, so clicking them leaves a text field being edited alone.
class Stepper : public QWidget {
    Q_OBJECT

public:
    using Read = std::function<std::int64_t()>;
    using Write = std::function<void(std::int64_t)>;

    Stepper(Read read, Write write, std::int64_t lower, std::int64_t upper, std::int64_t step = 1,
            QWidget* parent = nullptr);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    // The value changed: an arrow that can no longer move it is disabled.
    void refresh();

private:
    void stepBy(std::int64_t delta);
    void retranslate();

    Read read_;
    Write write_;
    std::int64_t lower_, upper_, step_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace corvella
