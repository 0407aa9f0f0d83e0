#pragma once

#include <QLineEdit>

namespace corvella {

// A search field bound to a text: it reports every keystroke at once, and text set from outside is
// applied only when it differs, so typing and the caret are never disturbed.
class NativeSearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit NativeSearchField(const QString& placeholder, QWidget* parent = nullptr);

    // Brings the field up to date with the bound text.
    void updateText(const QString& text);

signals:
    // The user changed the text (each keystroke, or the clear button).
    void textUpdated(const QString& text);
};

} // namespace corvella
