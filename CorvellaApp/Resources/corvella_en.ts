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
        <source>Show in Finder</source>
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
        <source>Not fully cleared: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Mac is running hot</source>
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
    <name>corvella::ColorPickerController</name>
    <message>
        <source>Palette %1</source>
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
</TS>
