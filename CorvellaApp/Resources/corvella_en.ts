<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Corvella can&apos;t open its database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings can&apos;t be saved until this is fixed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The database is at:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue Anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeepAwakeDuration</name>
    <message>
        <source>Until turned off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4 h</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LocalizedAlertText</name>
    <message>
        <source>Scheduled cleanup finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moved %1 to the Trash from %2 locations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moved %1 to the Trash from 1 location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not fully cleared: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1°C (threshold %2°C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1% left — plug in the charger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your computer is running hot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MemoryReliefController</name>
    <message>
        <source>Your computer is running short of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taking the most while you&apos;re not using them: %1. Click to see them and quit what you don&apos;t need.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotificationManager</name>
    <message>
        <source>View Details</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PaletteExportFormat</name>
    <message>
        <source>CSS Variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SwiftUI Color Extension</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Open Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pick Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Corvella</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Corvella</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Drop Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Drop Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pin or Unpin the Window in Front</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemStatCards</name>
    <message>
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Per-core usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n cores</source>
        <translation>
            <numerusform>%n core</numerusform>
            <numerusform>%n cores</numerusform>
        </translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serious</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Critical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thermal state: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan %1 %2 RPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan %1 RPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system is slowing the computer down to cool it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system is slowing the computer down to cool it. Using the most CPU: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n sensors</source>
        <translation>
            <numerusform>%n sensor</numerusform>
            <numerusform>%n sensors</numerusform>
        </translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cached %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App %1 · Wired %2 · Compressed %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local IP: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 until full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 remaining</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cycle Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service Recommended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Condition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Since %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::AlwaysOnTopController</name>
    <message>
        <source>Windows can&apos;t be pinned on this desktop: it doesn&apos;t let apps reach other apps&apos; windows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows can&apos;t be pinned: pinning needs a window manager, and none runs on this display.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::AlwaysOnTopSection</name>
    <message>
        <source>Pin Window in Front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs Accessibility and Screen Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press %1 to keep the window you&apos;re using above the others.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpin %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::AlwaysOnTopToolsSection</name>
    <message>
        <source>Always on Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pin or unpin the window in front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvella shows a live copy of a pinned window above the others while you work in another window. Click the copy to use the window. A pinned window stays on its own desktop; up to three at a time, until Corvella quits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system doesn&apos;t let an app put another app&apos;s window above the one you are using, so Corvella shows a live copy of a pinned window above the others while you work in another window. Click the copy to use the window. A pinned window stays on its own desktop; up to three at a time, until Corvella quits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This needs the Accessibility permission.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The live copy needs the Screen Recording permission.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop doesn&apos;t let apps reach other apps&apos; windows, so windows can&apos;t be pinned here.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::AppList</name>
    <message>
        <source>Quit…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force Quit…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::AppRemovalWatcher</name>
    <message>
        <source>%1 was removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It left %1 of settings, data and caches in your home folder. Click to review the files and move them to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::AppUpdater</name>
    <message>
        <source>Corvella cannot check for updates because no update source is configured. Update it with your system&apos;s package manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::AppearanceSection</name>
    <message>
        <source>Appearance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ApplicationChooser</name>
    <message>
        <source>not installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add App…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::BackgroundItemRow</name>
    <message>
        <source>Move to Trash…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>agent for every user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>system daemon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>registered by the app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>system daemon registered by the app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>service for every user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>system service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your autostart entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>autostart entry for every user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its program is gone: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turned off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Label</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::BackgroundItemsModel</name>
    <message>
        <source>The system didn&apos;t accept the change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service manager isn&apos;t running, so nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system didn&apos;t accept the change: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moved %1 to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t move %1 to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::BackgroundItemsTab</name>
    <message>
        <source>What apps run in the background, even when they&apos;re closed. Your own agents can be turned off here and stay off; the others are switched in system settings, which apps can&apos;t turn back on behind your back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Login Items…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Background Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No app has installed a launch agent or daemon.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left by Removed Apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move %1 to the Trash?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its program is gone, so it does nothing but run into an error at each login. It stays recoverable from the Trash until you empty it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::CleanupScheduleSection</name>
    <message>
        <source>Last run %1: moved %2 to the Trash. Not fully cleared: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Last run %1: moved %2 to the Trash from %n location(s).</source>
        <translation>
            <numerusform>Last run %1: moved %2 to the Trash from %n location.</numerusform>
            <numerusform>Last run %1: moved %2 to the Trash from %n locations.</numerusform>
        </translation>
    </message>
    <message>
        <source>Scheduled Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean selected locations on a schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything is moved to the Trash, never deleted outright, and you get a notification when a run finishes. The Trash itself can&apos;t be emptied on a schedule.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Daily</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day of Week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No location selected — nothing will be cleaned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day of Month: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported from PulseKite on %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::CleanupTab</name>
    <message>
        <source>The Trash is emptied for good; everything else goes to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything selected goes to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Junk found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Large Files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::CleanupView</name>
    <message>
        <source>Junk Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Large Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background Items</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::CleanupViewModel</name>
    <message>
        <source>Freed %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moved %1 to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not fully cleared: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left untouched because a link or another file system lies on the way: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file manager emptied the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file manager didn&apos;t empty the Trash. Corvella can&apos;t read the Trash folder: check that it belongs to your user and that you may open it, or empty the Trash from the file manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moved %1 to the Trash. Could not move: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tool reported an error; nothing may have changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose App</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skipped because open: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uninstalled %1 through Flatpak.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not move: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a link or sits inside another app, so it isn&apos;t removed here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is part of the system or is Corvella itself, so it isn&apos;t removed here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 isn&apos;t an application bundle. Only application bundles can be uninstalled here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files left by an app that could not be moved were kept.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::CleanupWidgets</name>
    <message>
        <source>Permanent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ClipboardListModel</name>
    <message>
        <source>Pinned</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ClipboardListView</name>
    <message>
        <source>The clipboard history can&apos;t open its key in KDE Wallet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record copies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear History…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy something and it shows up here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording is off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 minute ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 minutes ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 hour ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hours ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 days ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>last week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 weeks ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>last month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 months ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>last year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 years ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No matches.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete all %n items, pinned ones too?</source>
        <translation>
            <numerusform>Delete the %n item, even if it is pinned?</numerusform>
            <numerusform>Delete all %n items, pinned ones too?</numerusform>
        </translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste as Plain Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard history can&apos;t open its key in the keyring.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ClipboardSettingsView</name>
    <message>
        <source>Pinned items are kept whatever these say. Everything is encrypted on this computer with a key in your KDE wallet and never leaves it. Images over 10 MB are not kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvella keeps the key of the clipboard history in KDE Wallet, so KDE Wallet may ask you for the wallet&apos;s password, or to create a wallet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100 items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>500 items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1,000 items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>90 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ever</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record copies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the clipboard history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste the chosen item into the app in front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps Never Recorded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copies that password managers mark as concealed are never recorded, from any app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear History…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Delete all %n items, pinned ones too?</source>
        <translation>
            <numerusform>Delete the %n item, even if it is pinned?</numerusform>
            <numerusform>Delete all %n items, pinned ones too?</numerusform>
        </translation>
    </message>
    <message>
        <source>Pinned items are kept whatever these say. Everything is encrypted on this computer with a key in your keyring and never leaves it. Images over 10 MB are not kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvella keeps the key of the clipboard history in your desktop&apos;s keyring, so your desktop may ask you for the keyring password.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ClipboardStore</name>
    <message>
        <source>Your KDE wallet is closed, so the clipboard history stays closed and nothing in it was changed. Open the wallet (KDE Wallet asks for its password, or use KDE Wallet Manager), then quit Corvella and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KDE Wallet refused Corvella the clipboard history key, so the history stays closed and nothing in it was changed. Allow access when KDE Wallet asks (or in KDE Wallet Manager), then quit Corvella and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KDE Wallet did not answer, so the clipboard history stays closed and nothing in it was changed. Make sure KDE Wallet is installed and turned on (in KDE Wallet Manager), then quit Corvella and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have no KDE wallet to keep the clipboard history key in, so the history stays closed and nothing in it was changed. Create a wallet when KDE Wallet asks (or in KDE Wallet Manager), then quit Corvella and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard history key in your KDE wallet is damaged, so the history stays closed and nothing in it was changed. To start a new history, delete the entry &quot;%1&quot; in KDE Wallet Manager, then quit Corvella and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard history key could not be deleted from your KDE wallet, so the history goes on with its old key. Open the wallet, then clear the history again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard history key could not be deleted from your KDE wallet, so the history goes on with its old key. Clear the history again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your keyring is locked, so the clipboard history stays closed and nothing in it was changed. Unlock the keyring (your desktop asks for its password, or use its passwords app), then quit Corvella and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your keyring refused Corvella the clipboard history key, so the history stays closed and nothing in it was changed. Allow access when your desktop asks, then quit Corvella and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No keyring answered, so the clipboard history stays closed and nothing in it was changed. Start your desktop&apos;s keyring service (such as GNOME Keyring or KWallet), then quit Corvella and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your desktop has no keyring to keep the clipboard history key in, so the history stays closed and nothing in it was changed. Create a keyring when your desktop asks (or in its passwords app), then quit Corvella and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard history key in your keyring is damaged, so the history stays closed and nothing in it was changed. To start a new history, delete the keyring item &quot;%1&quot; in your desktop&apos;s passwords app, then quit Corvella and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The keyring could not give Corvella the clipboard history key, so the history stays closed and nothing in it was changed. Quit Corvella and open it again; if this goes on, Corvella&apos;s log tells what the keyring answered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard history key could not be deleted from your keyring, so the history goes on with its old key. Unlock the keyring, then clear the history again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard history key could not be deleted from your keyring, so the history goes on with its old key. Clear the history again later.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ColorPickerController</name>
    <message>
        <source>Palette %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colors can&apos;t be picked on this desktop: it offers no color picker (a desktop portal), and it is not an X11 session.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ColorPickerSection</name>
    <message>
        <source>Pick a color from the screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pick Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold Shift as you click to pick several colors in a row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Picker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colors you pick show here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, pinned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a color to copy it, right-click for more</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ContentView</name>
    <message>
        <source>Dock &amp; Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ContrastSection</name>
    <message>
        <source>Choose a pinned, recent or palette color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Large text (18 pt, or 14 pt bold)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fail</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::DeveloperToolsSection</name>
    <message>
        <source>Developer Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unavailable simulators</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n simulator(s) whose iOS version is no longer installed. They can&apos;t start again.</source>
        <translation>
            <numerusform>%n simulator whose iOS version is no longer installed. It can&apos;t start again.</numerusform>
            <numerusform>%n simulators whose iOS version is no longer installed. They can&apos;t start again.</numerusform>
        </translation>
    </message>
    <message>
        <source>None: every simulator still has its runtime.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old versions and downloads: about %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the unavailable simulators?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run Homebrew cleanup?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tool deletes these files itself, so they don&apos;t go to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::DockWindowsView</name>
    <message>
        <source>Dock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a Dock icon to minimize the app in front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A click on the app in front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimizes its windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hides the app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the icon again to bring every window back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage Manager is on, so Dock clicks are left to the system: it doesn&apos;t let other apps minimize windows. Turn Stage Manager off in Control Center to use this.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This needs the Accessibility permission.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop doesn&apos;t let apps watch clicks on its Dock, so Dock clicks can&apos;t be used here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps That Keep the Usual Dock Click</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window Switcher</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show every window when switching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+Tab, instead of the desktop&apos;s app switcher</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Super+Tab, keeping Alt+Tab as it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show windows from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All desktops</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current desktop only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop on each display counts. Full-screen apps and apps with no window open are listed from every desktop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold the modifier and press Tab to step through the windows, most recent first; Shift steps back, Esc cancels, letting go switches. A quick press goes back to the previous window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window pictures need the Screen Recording permission; until then the switcher shows app icons.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop doesn&apos;t let apps reach other apps&apos; windows and keys, so this can&apos;t be used here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The window manager holds Super+Tab itself, so the switcher is off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The window manager holds Alt+Tab itself, so the switcher is off. Choose Super+Tab to use the switcher.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::DropZoneController</name>
    <message>
        <source>Picture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::DropZonePanel</name>
    <message>
        <source>Drop Zone</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::DropZoneSection</name>
    <message>
        <source>Drop Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shake a file as you drag it, drag it to the middle of the screen&apos;s top edge, or press %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::DropZoneView</name>
    <message>
        <source>Drag All (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag all items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag everything on the shelf at once; right-click for more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide the Drop Zone; what&apos;s on it stays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide the Drop Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop files, pictures, links or text here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>They wait here while you go to where they belong, then drag them out. Files stay where they are until you move them.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ExcludedAppsList</name>
    <message>
        <source>Add App…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ExtractController</name>
    <message>
        <source>A part is missing: %1. Put every part in the same folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive couldn&apos;t be extracted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There isn&apos;t enough free space on the disk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This isn&apos;t an archive Corvella can open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive is damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 isn&apos;t there. It may have been moved or deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 isn&apos;t a file Corvella can open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This RAR archive is encrypted, which Corvella can&apos;t open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is a solid RAR archive, a kind Corvella can&apos;t open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This RAR archive was made by an old version of RAR, which Corvella can&apos;t open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This RAR archive uses a feature of RAR that Corvella can&apos;t open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvella can&apos;t write to this folder.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ExtractSection</name>
    <message>
        <source>Corvella opens RAR, 7z and other archives.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another app opens RAR or 7z files now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvella opens 7z and other archives.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another app opens 7z files now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Them with Corvella</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move an archive to the Trash after extracting it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double-click an archive, or right-click it in the file manager and choose Open With › Corvella, or right-click it on the Drop Zone. Its contents go next to it, in a folder named after it when there is more than one item, and nothing is replaced. A password is asked for when one is needed and is never kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAR, 7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ and LZH, whole or split into parts, are unpacked by 7-Zip in a sandbox that can only read the archive and write next to it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ and LZH, whole or split into parts, are unpacked by 7-Zip, and RAR by bsdtar, in a sandbox that can only read the archive and write next to it. Encrypted RAR archives can&apos;t be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ and LZH, whole or split into parts, are unpacked by 7-Zip in a sandbox that can only read the archive and write next to it. RAR archives need bsdtar (the libarchive-tools package).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ExtractView</name>
    <message>
        <source>Show in File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some files are damaged and may not open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n link(s) left out: they point outside the archive&apos;s folder.</source>
        <translation>
            <numerusform>%n link left out: it points outside the archive&apos;s folder.</numerusform>
            <numerusform>%n links left out: they point outside the archive&apos;s folder.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>corvella::ExtractWindow</name>
    <message>
        <source>Extract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract Here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvella can&apos;t write next to %1. Choose where to put its contents.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::GeneralSection</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for your approval in the system settings under Startup Applications. Until then Corvella won&apos;t start at login.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::HistoryChartView</name>
    <message>
        <source>No data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now %1%2, lowest %3%4, highest %5%6</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::HotKeyRecorderView</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another app already uses this shortcut, so it does nothing here. Choose a different one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::IdleQuitList</name>
    <message>
        <source>Add App…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15 minutes unused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 minutes unused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 hour unused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 hours unused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4 hours unused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit after</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::JunkFilesTab</name>
    <message>
        <source>Reclaimable space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything is moved to the Trash — except the Trash itself, which is emptied permanently.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-measure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs permission to measure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Without permission to read it, Corvella can&apos;t see what&apos;s in the Trash; emptying it asks the file manager instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected caches move to the Trash. If the Trash is selected, it is emptied permanently and cannot be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::JunkTargetText</name>
    <message>
        <source>Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App caches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xcode DerivedData</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xcode iOS DeviceSupport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xcode Archives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulator caches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SwiftPM cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NuGet packages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>npm cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yarn cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pnpm store</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pip cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gradle cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CocoaPods cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permanently empties %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — apps rebuild these on demand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Build cache, regenerated on the next build</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbols for every iOS version this computer has connected to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Past archives — check before deleting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloned package checkouts, re-fetched on demand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — restored by the next build</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded bottles, re-fetched on demand</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::KeepAwakeController</name>
    <message>
        <source>Keep Awake is off: nothing on this desktop can keep the computer awake (no desktop portal, session manager or logind answered).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Awake is off: the desktop refused to keep the computer awake.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::KeepAwakeSection</name>
    <message>
        <source>Keep Awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On until you turn it off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On for %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On while %1 is open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off: the computer sleeps as usual</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::LargeFileScanner</name>
    <message>
        <source>Could not open that folder.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::LargeFilesTab</name>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Larger than</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hidden files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No scan yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pick a folder and a size threshold, then press Scan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No files that large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing in that folder is above the size threshold. Try a lower one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln items scanned</source>
        <translation>
            <numerusform>%Ln item scanned</numerusform>
            <numerusform>%Ln items scanned</numerusform>
        </translation>
    </message>
    <message>
        <source>Check that the folder still exists and that your user may read it: a folder of another user, or one without read permission, cannot be searched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) · %1</source>
        <translation>
            <numerusform>%n file · %1</numerusform>
            <numerusform>%n files · %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n file(s) to the Trash?</source>
        <translation>
            <numerusform>Move %n file to the Trash?</numerusform>
            <numerusform>Move %n files to the Trash?</numerusform>
        </translation>
    </message>
    <message>
        <source>They stay recoverable from the Trash until you empty it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::LicenseSheet</name>
    <message>
        <source>Third-Party Software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::MainWindow</name>
    <message>
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Corvella</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::MenuBarPanelContent</name>
    <message>
        <source>Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permissions needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Settings › Permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Corvella</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Corvella</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::MenuBarPreferences</name>
    <message>
        <source>Icon only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Icon + CPU %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Icon + CPU chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::MenuBarSection</name>
    <message>
        <source>Top bar icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System tray icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the top bar panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the system tray panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the status icon&apos;s panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop shows no status icons, so the icon is not shown. GNOME shows them once the AppIndicator extension is turned on (package gnome-shell-extension-appindicator). The panel&apos;s shortcut works without the icon.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right-click the icon for a short menu. In the panel, Ctrl+1 to Ctrl+5 switch tabs and Esc closes it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move down</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::OldDownloadsTab</name>
    <message>
        <source>Added more than</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finds what has sat in Downloads for a while. It only runs when you press Find.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing that old</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything in Downloads was added more recently.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Check that the Downloads folder exists and that your user may read it: a folder of another user, or one without read permission, cannot be listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) · %1</source>
        <translation>
            <numerusform>%n item · %1</numerusform>
            <numerusform>%n items · %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Added %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Move %n item(s), %1, to the Trash?</source>
        <translation>
            <numerusform>Move %n item, %1, to the Trash?</numerusform>
            <numerusform>Move %n items, %1, to the Trash?</numerusform>
        </translation>
    </message>
    <message>
        <source>They stay recoverable from the Trash until you empty it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::OverviewTab</name>
    <message>
        <source>%1°C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Busiest apps</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::PaletteRow</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a HEX color, like #3352D6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a HEX color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from Palette</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::PalettesSection</name>
    <message>
        <source>Palettes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the colors of a brand or a project together, then copy them as CSS variables, JSON, SwiftUI or Tailwind. Right-click a color in the menu bar panel to add it to a palette.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Palette</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::PasswordField</name>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password is wrong. Try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This archive needs a password.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::Permissions</name>
    <message>
        <source>Log out and back in to finish setting up window tools.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::PermissionsSection</name>
    <message>
        <source>Permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accessibility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lets Corvella switch windows, pin windows above the others and paste from the clipboard history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used only for window thumbnails in the switcher. Nothing is recorded or saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These permissions are given by an X11 session. Under Wayland, or without a display, the features that need them stay off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not allowed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ProcessActions</name>
    <message>
        <source>It stops at once, and anything it hasn&apos;t saved is lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is asked to quit, and may save its work first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force quit “%1”?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit “%1”?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” can&apos;t be quit from Corvella</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It belongs to the system or to another user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force quit “%1” (pid %2)?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit “%1” (pid %2)?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ProcessesCard</name>
    <message>
        <source>All Processes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running Apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No processes found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No apps found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force Quit…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ProcessTableModel</name>
    <message>
        <source>pid %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::QuickConvertView</name>
    <message>
        <source>MP4, same quality (fast, nothing re-encoded)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MP4 H.264, up to 1080p (plays anywhere)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MP4 HEVC, up to 1080p (smaller)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MP4 H.264, up to 720p (smallest)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound only (M4A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same as the original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Longest side %1 px</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a picture or a video: left as it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep camera, location and other details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each new file is saved next to its original; nothing is replaced.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::QuickConvertWindow</name>
    <message>
        <source>Quick Convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert pictures and videos into new files beside them</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::QuickConverter</name>
    <message>
        <source>Couldn&apos;t read this file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t write next to it. Is the folder read-only?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This video&apos;s format doesn&apos;t fit in MP4 as it is. Choose H.264 or HEVC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvella&apos;s converters couldn&apos;t be loaded. Reinstalling Corvella may fix this.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 isn&apos;t a file Corvella can open.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::QuickToggleButton</name>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::QuickTogglesView</name>
    <message>
        <source>Dock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Super+Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a Dock icon to minimize the app in front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off while Stage Manager is on: the system doesn&apos;t let other apps minimize windows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show every window when switching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record copies in the clipboard history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the computer awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not available: this desktop doesn&apos;t let apps reach other apps&apos; windows and keys.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not available: this desktop doesn&apos;t let apps watch clicks on its Dock.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not available: the window manager holds Alt+Tab itself. Choose Super+Tab to use the switcher.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not available: the window manager holds Super+Tab itself.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ShelfItemMenu</name>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from Drop Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Drop Zone</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::Stepper</name>
    <message>
        <source>Increment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrement</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::SystemAlertsSection</name>
    <message>
        <source>System Alerts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High temperature alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low battery alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory running short: name the heaviest apps not in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 = %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::SystemHistoryCard</name>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24 Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history fills in while Corvella runs, one point a minute.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::SystemTab</name>
    <message>
        <source>CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open System</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::SystemView</name>
    <message>
        <source>Filter apps</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ThirdPartySection</name>
    <message>
        <source>Third-Party Software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Licenses…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::ToolsView</name>
    <message>
        <source>The color under the pointer is converted to sRGB, the color space of the web and of most code, so the value matches what the screen shows. Each pick takes one color; pick again for the next. Esc cancels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start a session from the Tools tab of Corvella&apos;s panel, the status icon&apos;s menu or the shortcut. A session ends when you quit Corvella, log out or restart the computer; when Corvella starts again on its own, as after an update, the session carries on. With the lid closed on battery and no external display, the computer still sleeps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pick a color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn Keep Awake on or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Picker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The color under the pointer is converted to sRGB, the color space of the web and of most code, so the value matches what the screen shows. Hold Shift as you click to keep picking, one color after another. Esc cancels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Recent Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A session lasts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Let the display sleep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the computer stays awake: the display still turns off and locks on its usual schedule.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop on battery at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps That Keep the Computer Awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While one of these apps is open, the computer stays awake, with or without a session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the Drop Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shake a file while dragging it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag a file to the middle of the screen&apos;s top edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every display works the same way: push the file against the middle of its top edge.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A shelf above every window that holds files, pictures, links and text while you go to where they belong. Drag an item out to copy it, or hold Shift to move it, as with any app&apos;s files in the file manager; a moved item leaves the shelf. Files stay where they are until then, and the shelf empties when Corvella quits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Unused Apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When one of these apps hasn&apos;t been the app in front for its set time, Corvella quits it the normal way, as the Dock does: an app with unsaved work asks you first, and Corvella never forces it. The app in front is never quit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop doesn&apos;t tell Corvella which app is in front, so unused apps aren&apos;t quit here.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::TrashFailureText</name>
    <message>
        <source>%1 (already in a trash folder)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (no trash folder can be made on its drive)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (reached through a link)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::UninstallChooser</name>
    <message>
        <source>Search Apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose App…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Files Left by Removed Apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Apps to Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps in Applications that aren&apos;t part of the system show here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop an app from anywhere here to review it. Apps that are part of the system aren&apos;t listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notify me when a removed app leaves files behind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review what it left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review what %1 left</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Move %n app(s) and what they left, %1, to the Trash?</source>
        <translation>
            <numerusform>Move %n app and what it left, %1, to the Trash?</numerusform>
            <numerusform>Move %n apps and what they left, %1, to the Trash?</numerusform>
        </translation>
    </message>
    <message>
        <source>Apps that are open are skipped. Files matched only by an app&apos;s name stay: open the app&apos;s details to review them. Everything stays recoverable from the Trash until you empty it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps that are open are skipped. Files matched only by an app&apos;s name stay: open the app&apos;s details to review them. Flatpak apps are uninstalled through Flatpak and can&apos;t be brought back from the Trash; everything else stays recoverable there until you empty it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Opened</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::UninstallOrphanList</name>
    <message>
        <source>Files Left by Removed Apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Named after apps that are no longer on this computer. Some can belong to a command-line tool or a helper that isn&apos;t an app, so nothing is ticked: tick only what you recognize.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing Left Behind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No data, settings or caches are named after an app that is gone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Move %n item(s), %1, to the Trash?</source>
        <translation>
            <numerusform>Move %n item, %1, to the Trash?</numerusform>
            <numerusform>Move %n items, %1, to the Trash?</numerusform>
        </translation>
    </message>
    <message>
        <source>They stay recoverable from the Trash until you empty it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::UninstallReview</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is open. Quit it first, so it doesn&apos;t write its files back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Move %n item(s), %1, to the Trash?</source>
        <translation>
            <numerusform>Move %n item, %1, to the Trash?</numerusform>
            <numerusform>Move %n items, %1, to the Trash?</numerusform>
        </translation>
    </message>
    <message>
        <source>They stay recoverable from the Trash until you empty it. An app installed by another user, in a folder you may not change, stays where it is, and so does what it left.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The app is uninstalled through Flatpak and can&apos;t be brought back from the Trash; what it left stays recoverable there until you empty it. An app installed for every user asks for the administrator first; refused, it stays, and so does what it left.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::UninstallRow</name>
    <message>
        <source>Show in File Manager</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::UninstallTab</name>
    <message>
        <source>Uninstall…</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Uninstall %n Apps…</source>
        <translation>
            <numerusform>Uninstall %n App…</numerusform>
            <numerusform>Uninstall %n Apps…</numerusform>
        </translation>
    </message>
    <message>
        <source>Last opened: not recorded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last opened %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App %1, its data %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flatpak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AppImage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matched by the app&apos;s name: check it isn&apos;t shared with another app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left in your home folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 from the same maker is still installed and may use these</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvella::UpdatesSection</name>
    <message>
        <source>Corvella doesn&apos;t look for updates itself: installed as a package, it is updated by your system&apos;s package manager with the rest of your software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No update source is configured: Corvella is updated by your system&apos;s package manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
