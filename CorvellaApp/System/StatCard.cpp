/*
 * Lays out a header row above an empty column, which users of the card fill through content(). The
 * setters change the header's labels in place.
 */
#include "CorvellaApp/System/StatCard.h"

#include "CorvellaApp/Widgets/StatBar.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvella {

StatCard::StatCard(std::string_view symbol, const QString& title, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    icon_ = new QLabel(this);
    // Draws into icon_, so the label has to exist before this call.
    setSymbol(symbol);
    header->addWidget(icon_);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("cardTitle"));
    QFont titleFont = title_->font();
    titleFont.setWeight(QFont::Medium);
    title_->setFont(titleFont);
    title_->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(title_);
    header->addStretch(1);
    trailing_ = new QLabel(this);
    trailing_->setObjectName(QStringLiteral("cardTrailing"));
    QFont trailingFont = trailing_->font();
    trailingFont.setWeight(QFont::DemiBold);
    trailing_->setFont(trailingFont);
    header->addWidget(trailing_);
    layout->addLayout(header);

    content_ = new QVBoxLayout;
    content_->setSpacing(8);
    layout->addLayout(content_);
}

void StatCard::setTrailing(const QString& text, SystemCardRules::StatColor color) {
    trailing_->setText(text);
    QPalette palette = trailing_->palette();
    // The colour is worked out from the card's palette, because the label's own already carries
    // the colour of an earlier call. It is fixed at that moment; a later palette change shows with
    // the next call.
    palette.setColor(QPalette::WindowText, statColor(color, this->palette()));
    trailing_->setPalette(palette);
}

QString StatCard::trailingText() const {
    return trailing_->text();
}

QString StatCard::title() const {
    return title_->text();
}

void StatCard::setTitle(const QString& title) {
    title_->setText(title);
}

void StatCard::setSymbol(std::string_view symbol) {
    // The pixmap test makes the first call draw even if the symbol equals the initial empty text,
    // and tries again after a drawing that left no pixmap.
    if (symbol == symbol_ && !icon_->pixmap().isNull())
        return;
    // Copied, as the view may point to text that ends with the call.
    symbol_ = std::string(symbol);
    showSymbol(icon_, symbol, 14);
}

} // namespace corvella
