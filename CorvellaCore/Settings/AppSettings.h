#pragma once

#include "CorvellaCore/ColorPicker/ColorFormat.h"
#include "CorvellaCore/Dock/DockClickPreference.h"
#include "CorvellaCore/QuickConvert/ImageFormat.h"
#include "CorvellaCore/QuickConvert/VideoPreset.h"
#include "CorvellaCore/Switcher/SwitcherShortcut.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace corvella {

// The whole user configuration. Every field is one row of `app_settings`; the storage keys and
// text forms are in SettingsRepository.
struct AppSettings {
    bool cleanupScheduleEnabled = false;
    std::string cleanupFrequency = "weekly"; // "daily", "weekly" or "monthly", as written
    std::int64_t cleanupDayOfWeek = 0;       // 0 = Monday ... 6 = Sunday
    std::int64_t cleanupDayOfMonth = 1;
    std::string cleanupTargetPaths;                   // paths joined by "\n"
    std::int64_t systemTempAlertThresholdCelsius = 0; // 0 = off
    std::int64_t batteryLowAlertThresholdPercent = 0; // 0 = off
    bool dockClickEnabled = true;
    DockClickPreference dockClickAction = DockClickPreference::minimize;
    std::vector<std::string> dockClickExcludedApps;
    bool switcherEnabled = true;
    SwitcherShortcut switcherShortcut = SwitcherShortcut::commandTab;
    SwitcherScope switcherScope = SwitcherScope::allDesktops;
    bool switcherThumbnails = true;
    bool clipboardEnabled = true;
    std::int64_t clipboardMaxItems = 500;
    std::int64_t clipboardMaxDays = 30;
    std::vector<std::string> clipboardExcludedApps = defaultClipboardExcludedApps();
    bool clipboardPasteDirectly = true;
    std::int64_t keepAwakeMinutes = 0; // 0 = until turned off
    bool keepAwakeAllowDisplaySleep = false;
    std::int64_t keepAwakeBatteryMinimumPercent = 20; // 0 = never stop on battery
    std::vector<std::string> keepAwakeApps;
    ColorFormat colorPickerFormat = ColorFormat::hex;
    bool removedAppAlerts = true;
    bool dropZoneShake = true;
    bool dropZoneTopEdge = true;
    ImageFormat convertImageFormat = ImageFormat::webp;
    std::int64_t convertMaxDimension = 0; // 0 = keep size
    std::int64_t convertQuality = 85;
    bool convertKeepMetadata = false;
    VideoPreset convertVideoPreset = VideoPreset::mp4Copy;
    bool memoryPressureAlerts = true;
    std::map<std::string, std::int64_t> quitIdleApps; // bundle identifier -> idle minutes
    bool extractTrashArchives = false;

    bool operator==(const AppSettings&) const = default;

    // The record with every field at its default.
    static const AppSettings& defaults();
    // Applications whose copies the clipboard history never records unless the user says otherwise.
    static const std::vector<std::string>& defaultClipboardExcludedApps();
};

} // namespace corvella
