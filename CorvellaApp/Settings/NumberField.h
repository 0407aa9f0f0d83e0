#pragma once

#include <QLineEdit>

#include <cstdint>
#include <functional>

namespace corvella {

// A small integer text field over one setting. Typing changes only the text, from which every
// character that is not a number is dropped at once; the setting is written when the user presses
// Return or the field loses focus, as the text parsed and clamped into the range (the lower bound
// when it is empty or no number), and the field then shows what was stored. A change of the
// setting made elsewhere shows at once, except while the field is being edited.
class NumberField : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int fieldWidth = 56;

    using Read = std::function<std::int64_t()>;
    using Write = std::function<void(std::int64_t)>;

    NumberField(Read read, Write write, std::int64_t lower, std::int64_t upper, QWidget* parent = nullptr);

    // The setting may have changed: the text follows it unless the field has focus.
    void valueChanged();
    // Writes the text as the setting and shows the stored value.
    void commit();

protected:
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void sanitize(const QString& typed);
    void showValue();

    Read read_;
    Write write_;
    std::int64_t lower_, upper_;
};

} // namespace corvella
