#pragma once

#include "CorvellaApp/System/StatCard.h"
#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/System/SystemCardRules.h"

#include <QCoreApplication>

class QWidget;

namespace corvella {

class SystemViewModel;

// A statistic card of the system page that keeps its widgets and takes each new reading into
// them: nothing under the pointer is made again while the page samples, and the parts a user opens
// stay open.
class SystemStatCard : public StatCard {
    Q_OBJECT

public:
    using StatCard::StatCard;

    // Shows the model's latest reading. `now` places the uptime card's start time.
    virtual void showReading(const SystemViewModel& model, Date now) = 0;
};

// Makes the statistic cards of the system page.
class SystemStatCards {
    Q_DECLARE_TR_FUNCTIONS(SystemStatCards)

public:
    // A card of the kind, showing the model's latest reading.
    static SystemStatCard* make(SystemCardRules::Card card, const SystemViewModel& model, Date now, QWidget* parent);
    // The grey stand-in card shown before the first reading.
    static StatCard* placeholder(QWidget* parent);
};

} // namespace corvella
