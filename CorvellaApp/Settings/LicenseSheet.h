#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace corvella {

// The sheet with the licence notices of the components the application uses: the text, selectable,
// over a "Done" button that Return presses.
class LicenseSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 620;
    static constexpr int sheetHeight = 480;

    explicit LicenseSheet(const QString& notices, QWidget* parent = nullptr);

private:
    void retranslate();

    QPlainTextEdit* text_;
    QPushButton* done_;
};

} // namespace corvella
