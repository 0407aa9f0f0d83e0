#pragma once

#include "CorvellaCore/System/SystemCardRules.h"

#include <QFrame>
#include <QString>

#include <string>
#include <string_view>

class QLabel;
class QVBoxLayout;

namespace corvella {

// The frame of a statistic card: a header with the symbol, the title, and a trailing figure on the
// right, then the card's contents stacked below.
class StatCard : public QFrame {
    Q_OBJECT

public:
    StatCard(std::string_view symbol, const QString& title, QWidget* parent = nullptr);

    // The figure on the right of the header, shown as given; an empty text shows nothing.
    void setTrailing(const QString& text, SystemCardRules::StatColor color = SystemCardRules::StatColor::primary);
    QString trailingText() const;
    QString title() const;
    void setTitle(const QString& title);
    // Draws the header's symbol again only when it is another one.
    void setSymbol(std::string_view symbol);

    // Where the contents go.
    QVBoxLayout* content() const { return content_; }

private:
    std::string symbol_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* trailing_;
    QVBoxLayout* content_;
};

} // namespace corvella
