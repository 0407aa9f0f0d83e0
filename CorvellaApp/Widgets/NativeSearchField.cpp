/*
 * A line edit with a clear button that passes the user's edits on as textUpdated and takes outside
 * text through updateText().
 */
#include "CorvellaApp/Widgets/NativeSearchField.h"

namespace corvella {

NativeSearchField::NativeSearchField(const QString& placeholder, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("nativeSearchField"));
    setPlaceholderText(placeholder);
    setClearButtonEnabled(true);
    // textEdited, unlike textChanged, is not emitted by setText(), so updateText() does not echo
    // back to the bound text.
    connect(this, &QLineEdit::textEdited, this, &NativeSearchField::textUpdated);
}

void NativeSearchField::updateText(const QString& text) {
    if (this->text() != text)
        setText(text);
}

} // namespace corvella
