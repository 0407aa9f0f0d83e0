/*
 * Mirrors one Boolean system setting in a flag and signals only when it flips.
 */
#include "CorvellaApp/Platform/StageManager.h"

#include "Host/Host.h"

#include <QGuiApplication>

namespace corvella {

StageManager::StageManager(host::SystemSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings) {
    // The flag starts false, so a signal sent here comes before anyone can connect.
    refresh();
}

bool StageManager::refresh() {
    settings_.synchronize(domain);
    const auto value = settings_.value(domain, key);
    const bool* flag = value ? value->boolean() : nullptr;
    const bool on = flag && *flag;
    if (on != isOn_) {
        isOn_ = on;
        emit isOnChanged(isOn_);
    }
    return isOn_;
}

} // namespace corvella
