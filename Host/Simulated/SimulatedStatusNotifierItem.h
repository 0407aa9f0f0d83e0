#pragma once

#include "Host/StatusNotifierItem.h"

#include <utility>
#include <vector>

namespace corvella::host {

// A status notifier item for tests: it starts when the test lets it, has a watcher when the test
// says so, and keeps what it was last given.
class SimulatedStatusNotifierItem final : public StatusNotifierItem {
public:
    bool start() override {
        started = true;
        return busReachable;
    }
    bool hasWatcher() const override { return busReachable && watcherRuns; }
    void setIconName(const QString& name, const QString& themePath) override {
        iconName = name;
        iconThemePath = themePath;
        iconImage = {};
    }
    void redrawIcon() override { ++redraws; }
    void setIconImage(const QImage& image) override {
        iconImage = image;
        iconName.clear();
    }
    void setToolTip(const QString& title) override { toolTip = title; }
    void setMenu(std::vector<MenuEntry> entries) override { menu = std::move(entries); }

    bool busReachable = false;
    bool watcherRuns = false;
    bool started = false;
    QString iconName;
    QString iconThemePath;
    QImage iconImage;
    QString toolTip;
    std::vector<MenuEntry> menu;
    int redraws = 0;
};

} // namespace corvella::host
