/*
 * Lets the user edit an integer setting as text, reaching the setting only through the two
 * callbacks given to the constructor. Keystrokes go through sanitize and change the text alone,
 * while Return and loss of focus end in commit, which calls write_. In the other direction,
 * showValue pulls the number from read_.
 */
#include "CorvellaApp/Settings/NumberField.h"

#include "CorvellaCore/Domain/NumberFieldText.h"

#include <QFocusEvent>

namespace corvella {

NumberField::NumberField(Read read, Write write, std::int64_t lower, std::int64_t upper, QWidget* parent)
    : QLineEdit(parent), read_(std::move(read)), write_(std::move(write)), lower_(lower), upper_(upper) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedWidth(fieldWidth);
    connect(this, &QLineEdit::textEdited, this, &NumberField::sanitize);
    connect(this, &QLineEdit::returnPressed, this, &NumberField::commit);
    showValue();
}

void NumberField::valueChanged() {
    if (!hasFocus())
        showValue();
}

void NumberField::commit() {
    // With bounds 0 and 100, a typed 250 is written and shown as 100.
    const std::int64_t value = NumberFieldText::committed(text().toStdString(), lower_, upper_);
    write_(value);
    setText(QString::number(value));
}

void NumberField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    showValue();
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu opening over the field is no end of editing.
    if (event->reason() != Qt::PopupFocusReason)
        commit();
}

void NumberField::sanitize(const QString& typed) {
    const QString cleaned = QString::fromStdString(NumberFieldText::sanitized(typed.toStdString()));
    if (cleaned == typed)
        return;
    // The cursor stays after the same kept characters.
    const int cursor = static_cast<int>(
        QString::fromStdString(NumberFieldText::sanitized(typed.left(cursorPosition()).toStdString()))
            .size());
    setText(cleaned); // setText does not emit textEdited, so this does not recurse
    // With the cursor behind the "a" of "1a2", the part before it cleans to "1", so the cursor
    // goes to 1. It is set after setText, which moves it to the end.
    setCursorPosition(cursor);
}

void NumberField::showValue() {
    setText(QString::number(read_()));
}

} // namespace corvella
