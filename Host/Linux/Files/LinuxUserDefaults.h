#pragma once

#include "Host/UserDefaults.h"

#include <QSettings>

#include <memory>

namespace corvella::host {

// The user defaults on QSettings, kept as a JSON file in the user's configuration folder
// (`$XDG_CONFIG_HOME/morvantelsie/corvella.json`), so that every value reads back with its type.
// The folder and the file are the user's alone (0700 and 0600): made so at the first write, and
// tightened at start when an earlier version left them more open.
class LinuxUserDefaults final : public UserDefaults {
public:
    LinuxUserDefaults();
    // A store on a given file, for tools and tests.
    explicit LinuxUserDefaults(const QString& filePath);
    ~LinuxUserDefaults() override;

    std::optional<DefaultsValue> value(const std::string& key) const override;
    void set(const std::string& key, const DefaultsValue& value) override;
    void remove(const std::string& key) override;

private:
    void makePrivate(bool create) const;

    std::unique_ptr<QSettings> settings_;
};

} // namespace corvella::host
