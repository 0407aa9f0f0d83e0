#pragma once

#include <QObject>

namespace corvella {

namespace host {
class SystemSettings;
} // namespace host

// Whether the system's Stage Manager is on, which the Dock click and the switcher respect. Re-read on
// every activation of the application and whenever a feature asks. Main thread only.
class StageManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)

public:
    static constexpr const char* domain = "com.apple.WindowManager";
    static constexpr const char* key = "GloballyEnabled";

    // Reads the setting once.
    explicit StageManager(host::SystemSettings& settings, QObject* parent = nullptr);

    bool isOn() const { return isOn_; }
    // Re-reads the system setting (only a Boolean counts; anything else is off), stores it when it
    // changed and returns it.
    bool refresh();

signals:
    void isOnChanged(bool on);

private:
    host::SystemSettings& settings_;
    bool isOn_ = false;
};

} // namespace corvella
