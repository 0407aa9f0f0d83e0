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
    <name>corvella::ApplicationChooser</name>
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
    <name>corvella::ClipboardListView</name>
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
    <message>
        <source>Pinned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all %1 items, pinned ones too?</source>
        <translation type="unfinished"></translation>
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
    <message>
        <source>Delete all %1 items, pinned ones too?</source>
        <translation type="unfinished"></translation>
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
