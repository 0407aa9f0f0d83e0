#pragma once

#include "CorvellaApp/Cleanup/Junk/DeveloperToolsCleaner.h"
#include "CorvellaCore/Cleanup/JunkTarget.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella {
class JunkFilesModel;
class OldDownloadsModel;
} // namespace corvella

namespace corvella::CleanupViewRules {

// The cleanup page's tabs, in the order of its tab bar.
enum class Tab { junk, largeFiles, oldDownloads, uninstall, backgroundItems };
inline constexpr Tab allTabs[] = {Tab::junk, Tab::largeFiles, Tab::oldDownloads, Tab::uninstall,
                                  Tab::backgroundItems};
// The English title of a tab (the key of its translation).
const char* tabTitle(Tab tab);

// A selection with `path` ticked (`on`) or unticked.
std::set<std::string> ticked(std::set<std::string> selection, const std::string& path, bool on);

// --- Junk files -------------------------------------------------------------------------------
// The size of every location, a nested one counted inside the one holding it, an unmeasured one
// as 0.
std::int64_t junkTotal(const std::vector<JunkTarget>& targets,
                       const std::map<std::string, std::int64_t>& sizes);
// Cleaning can start: something is ticked and nothing is measured or cleaned.
bool junkCleanEnabled(const JunkFilesModel& model);

// --- Large files ------------------------------------------------------------------------------
// What the results area shows, the first that holds.
enum class LargeFilesState { scanning, failed, results, notScanned, nothingFound };
LargeFilesState largeFilesState(bool isScanning, bool hasError, bool hasResults, bool hasScanned);
// The size thresholds offered, in megabytes, with their titles.
struct Threshold {
    const char* title;
    int megabytes;
};
inline constexpr Threshold thresholds[] = {{"20 MB", 20}, {"50 MB", 50}, {"100 MB", 100}, {"500 MB", 500},
                                           {"1 GB", 1024}};

// --- Old downloads ----------------------------------------------------------------------------
enum class DownloadsState { failed, list, notSearched, nothingOld };
// What the results area shows, the first that holds: an error beats the list.
DownloadsState downloadsState(const OldDownloadsModel& model);

// --- Developer tools --------------------------------------------------------------------------
struct DeveloperRow {
    DeveloperToolsCleaner::Tool tool;
    bool isRunning = false; // this row's tool runs: a spinner instead of the button
    bool enabled = false;   // its button can be pressed
    bool operator==(const DeveloperRow&) const = default;
};
// The rows the section shows, in order; none hides the whole section. A divider goes between two.
std::vector<DeveloperRow> developerRows(const std::optional<DeveloperToolsCleaner::Status>& status,
                                        const std::optional<DeveloperToolsCleaner::Tool>& running);

} // namespace corvella::CleanupViewRules
