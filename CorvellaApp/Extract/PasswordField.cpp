/*
 * Builds an inline password prompt whose outcomes leave through the `answered` signal: the typed
 * text, or none for Skip. Return in the entry and a click on the extract button meet in `submit`,
 * which lets no empty text through. The visible texts are set in `retranslate`, run once during
 * construction and handed to `followLanguage` to be run again; it leaves the typed text alone.
 */
#include "CorvellaApp/Extract/PasswordField.h"

#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

PasswordField::PasswordField(bool wrong, QWidget* parent) : QWidget(parent), wrong_(wrong) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    prompt_ = new QLabel(this);
    prompt_->setObjectName("passwordPrompt");
    prompt_->setStyleSheet(wrong ? QStringLiteral("color: red;") : QStringLiteral("color: palette(mid);"));
    layout->addWidget(prompt_);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(6);
    entry_ = new QLineEdit(this);
    entry_->setObjectName("passwordEntry");
    entry_->setEchoMode(QLineEdit::Password);
    controls->addWidget(entry_, 1);
    skip_ = new QPushButton(this);
    skip_->setObjectName("passwordSkip");
    controls->addWidget(skip_);
    extract_ = new QPushButton(this);
    extract_->setObjectName("passwordExtract");
    // Return in the entry answers through the entry; the button is not also the window's default,
    // which would answer a second time.
    extract_->setAutoDefault(false);
    // Matches the entry, which starts empty: `textChanged` does not fire until the text first
    // changes, so nothing else would set this state.
    extract_->setEnabled(false);
    controls->addWidget(extract_);
    layout->addLayout(controls);

    // Runs after the widgets exist, since it writes to all four through their pointers.
    retranslate();
    followLanguage(*this, [this] { retranslate(); });

    connect(entry_, &QLineEdit::textChanged, this, [this](const QString& text) { extract_->setEnabled(!text.isEmpty()); });
    connect(entry_, &QLineEdit::returnPressed, this, &PasswordField::submit);
    connect(extract_, &QPushButton::clicked, this, &PasswordField::submit);
    connect(skip_, &QPushButton::clicked, this, [this] { emit answered(std::nullopt); });
}

QString PasswordField::prompt(bool wrong) {
    return wrong ? tr("The password is wrong. Try again.") : tr("This archive needs a password.");
}

void PasswordField::retranslate() {
    prompt_->setText(prompt(wrong_));
    entry_->setPlaceholderText(tr("Password"));
    skip_->setText(tr("Skip"));
    extract_->setText(tr("Extract"));
}

void PasswordField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    entry_->setFocus();
}

void PasswordField::submit() {
    // Return reaches this even while the button is disabled, so the button's state alone would not
    // keep an empty password out.
    if (entry_->text().isEmpty())
        return;
    emit answered(entry_->text().toStdString());
}

} // namespace corvella
