#pragma once

#include "CorvellaCore/Settings/AppSettings.h"
#include "Host/Subscription.h"

#include <QObject>

#include <functional>
#include <utility>

namespace corvella {

// The one way a feature or a view reads and changes the settings: the record as it is now, a
// change that is saved, and a signal after every change. The record is there from the moment the
// source is made: the settings model reads it as it is made. The settings model is the
// application's source; tests hand their own. Main thread only.
class SettingsSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(corvella::AppSettings settings READ settings WRITE setSettings NOTIFY settingsChanged)

public:
    virtual const AppSettings& settings() const = 0;
    // Replaces the record. A record that differs from the current one is saved, then announced,
    // so a listener that reads the stored settings sees it; the same record changes nothing.
    virtual void setSettings(const AppSettings& settings) = 0;

    // Changes some fields of the current record, as one assignment.
    template <class Change> void update(Change&& change) {
        AppSettings next = settings();
        std::forward<Change>(change)(next);
        setSettings(next);
    }

    // Calls `changed` after every change of the record, until the subscription ends.
    host::Subscription observe(std::function<void()> changed);

signals:
    void settingsChanged();

protected:
    explicit SettingsSource(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace corvella
