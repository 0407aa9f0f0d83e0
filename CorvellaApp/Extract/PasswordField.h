#pragma once

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvella {

// The password prompt shown inside a row of the Extract window: a masked entry, "Skip" and
// "Extract". The typed text lives here only; `answered` carries the user's answer (none to skip).
class PasswordField final : public QWidget {
    Q_OBJECT

public:
    explicit PasswordField(bool wrong, QWidget* parent = nullptr);

    // The text above the entry.
    static QString prompt(bool wrong);

signals:
    void answered(std::optional<std::string> password);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void submit();
    void retranslate();

    bool wrong_ = false;
    QLabel* prompt_ = nullptr;
    QPushButton* skip_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QPushButton* extract_ = nullptr;
};

} // namespace corvella
