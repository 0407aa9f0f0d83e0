#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/System/SystemCardRules.h"

#include <QCoreApplication>

class QWidget;

namespace corvella {

class StatCard;
class SystemViewModel;

// Builds the statistic cards of the system page from the model's latest reading. The cards hold
// no state of their own: the page builds them again whenever the reading changes. `now` places the
// uptime card's start time.
class SystemStatCards {
    Q_DECLARE_TR_FUNCTIONS(SystemStatCards)

public:
    static StatCard* make(SystemCardRules::Card card, const SystemViewModel& model, Date now, QWidget* parent);
    // The grey stand-in card shown before the first reading.
    static StatCard* placeholder(QWidget* parent);

private:
    static StatCard* cpuCard(const SystemViewModel& model, QWidget* parent);
    static StatCard* temperatureCard(const SystemViewModel& model, QWidget* parent);
    static StatCard* gpuCard(const SystemViewModel& model, QWidget* parent);
    static StatCard* memoryCard(const SystemViewModel& model, QWidget* parent);
    static StatCard* diskCard(const SystemViewModel& model, QWidget* parent);
    static StatCard* networkCard(const SystemViewModel& model, QWidget* parent);
    static StatCard* batteryCard(const SystemViewModel& model, double percent, QWidget* parent);
    static StatCard* uptimeCard(const SystemViewModel& model, Date now, QWidget* parent);
};

} // namespace corvella
