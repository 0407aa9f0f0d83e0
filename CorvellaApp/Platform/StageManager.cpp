#include "CorvellaApp/Platform/StageManager.h"

#include "Host/Host.h"

#include <QGuiApplication>

namespace corvella {

StageManager::StageManager(host::SystemSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings) {
    refresh();
}

StageManager& StageManager::shared() {
    static StageManager* instance = [] {
        auto* stageManager = new StageManager(host::current().systemSettings);
        if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(application, &QGuiApplication::applicationStateChanged, stageManager,
                             [stageManager](Qt::ApplicationState state) {
                                 if (state == Qt::ApplicationActive)
                                     stageManager->refresh();
                             });
        return stageManager;
    }();
    return *instance;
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
