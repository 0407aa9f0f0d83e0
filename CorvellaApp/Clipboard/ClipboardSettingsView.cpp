/*
 * Builds the settings page of the clipboard history and keeps it in step with the store and the
 * settings. The constructor puts the history options, the excluded apps and the clearing row into
 * one scroll area and connects their signals. A control's handler writes the user's change through
 * the store's settings source and then calls `render`, which reads settings and store afresh and
 * sets the widgets from them. Change signals of the store and of the settings end in the same
 * `render`, so a change made elsewhere shows up here too. Whether the question before clearing is
 * open is kept in the page itself, as `confirmingClear_`.
 */
#include "CorvellaApp/Clipboard/ClipboardSettingsView.h"

#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Shortcuts/HotKeyRecorderView.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/ExcludedAppsList.h"
#include "CorvellaApp/Widgets/PluralCount.h"
#include "Host/KeyboardEvents.h"
#include "Host/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace corvella {

namespace {} // namespace

// Pairs of the stored number and its text. The constructor fills the combo box from this list and
// `render` looks up an index in it, so both see the same order: 500 is at index 1 in either.
std::vector<std::pair<std::int64_t, QString>> ClipboardSettingsView::keepOptions() {
    return {{100, tr("100 items")}, {500, tr("500 items")}, {1000, tr("1,000 items")}};
}

// The value 0 stands for "Ever" and comes last, so the list is not sorted by value: 0 is found at
// index 3, 7 at index 0. Code that looks for the next larger limit cannot rely on the order.
std::vector<std::pair<std::int64_t, QString>> ClipboardSettingsView::forOptions() {
    return {{7, tr("7 days")}, {30, tr("30 days")}, {90, tr("90 days")}, {0, tr("Ever")}};
}

// Searches for an exact match and does not round to a neighbour: among the item limits 1000 gives
// 2, while 250 gives nothing. The caller decides what to show for a number that is not offered.
std::optional<int>
ClipboardSettingsView::optionIndex(const std::vector<std::pair<std::int64_t, QString>>& options,
                                   std::int64_t value) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].first == value)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// The store is held by reference and must outlive the page. `hotKeys` and `permissions` may be
// null: the page then goes without the shortcut recorder, or without the sentence about the next
// login. The widgets that `render` touches have to exist before the first `render` at the end, so
// a new one belongs above the connections.
ClipboardSettingsView::ClipboardSettingsView(ClipboardStore& store, HotKeyManager* hotKeys,
                                             host::MainQueue& mainQueue, QWidget* parent,
                                             const Permissions* permissions)
    : QWidget(parent), store_(store) {
    setObjectName(QStringLiteral("clipboardSettingsView"));
    // The page scrolls where the window is too low for all of it, instead of squeezing its rows.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("clipboardScrollArea"));
    // Lets the sections take the width of the scroll area, so the long captions wrap to the window
    // instead of keeping the content at its own preferred size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* sections = new QWidget(scroll);
    sections->setObjectName(QStringLiteral("clipboardSections"));
    auto* layout = new QVBoxLayout(sections);

    // The page is the parent just for the start: adding the group to the layout of `sections`
    // moves it under that widget, and so into the part that scrolls.
    auto* history = new QGroupBox(tr("History"), this);
    history->setObjectName(QStringLiteral("clipboardHistorySection"));
    auto* historyLayout = new QVBoxLayout(history);
    recordToggle_ = new QCheckBox(tr("Record copies"), history);
    recordToggle_->setObjectName(QStringLiteral("clipboardRecordToggle"));
    historyLayout->addWidget(recordToggle_);
    if (hotKeys) {
        auto* recorder = new HotKeyRecorderView(tr("Open the clipboard history"),
                                                HotKeyAction::clipboardPanel, *hotKeys, mainQueue, history);
        recorder->setObjectName(QStringLiteral("clipboardHotKeyRecorder"));
        historyLayout->addWidget(recorder);
    }
    pasteToggle_ = new QCheckBox(tr("Paste the chosen item into the app in front"), history);
    pasteToggle_->setObjectName(QStringLiteral("clipboardPasteToggle"));
    historyLayout->addWidget(pasteToggle_);
    // Decided once, while the page is built; `render` does not touch this note, so a later change
    // of the reach or of the permission does not alter its text.
    if (store_.keyboardEvents().reachesOnlyX11Windows()) {
        QString text = tr("On Wayland the paste keystroke reaches only apps that run on X11 "
                          "(Xwayland). Other apps get the chosen item on the clipboard; paste it "
                          "there with Ctrl+V.");
        // Where the desktop's own way into every app is set up and comes with the next login.
        if (permissions && permissions->windowAccessWaitsForLogin())
            text += QLatin1Char(' ') + Permissions::loginToFinishText();
        auto* note = makeCaptionLabel(text, history);
        note->setObjectName(QStringLiteral("clipboardPasteWaylandNote"));
        historyLayout->addWidget(note);
    }
    auto* limits = new QFormLayout;
    keep_ = new QComboBox(history);
    keep_->setObjectName(QStringLiteral("clipboardKeepPicker"));
    // The number travels as the item's data, so the handler reads it back from there and does not
    // depend on the translated text.
    for (const auto& [value, text] : keepOptions())
        keep_->addItem(text, QVariant::fromValue<qlonglong>(value));
    for_ = new QComboBox(history);
    for_->setObjectName(QStringLiteral("clipboardForPicker"));
    for (const auto& [value, text] : forOptions())
        for_->addItem(text, QVariant::fromValue<qlonglong>(value));
    limits->addRow(tr("Keep"), keep_);
    limits->addRow(tr("For"), for_);
    historyLayout->addLayout(limits);
    // Where the key is kept, in the words of the desktop's own keyring.
    const bool wallet = store_.keyringKind() == host::KeyringKind::kdeWallet;
    historyLayout->addWidget(makeCaptionLabel(
        wallet
            ? tr("Pinned items are kept whatever these say. Everything is encrypted on this computer with a "
                 "key in your KDE wallet and never leaves it. Images over 10 MB are not kept.")
            : tr("Pinned items are kept whatever these say. Everything is encrypted on this "
                 "computer with a key in your keyring and never leaves it. Images over 10 MB are "
                 "not kept."),
        history));
    // Until the history has opened, the desktop may ask for the keyring password on Corvella's
    // behalf: say why beforehand.
    keyringNotice_ = makeCaptionLabel(
        wallet
            ? tr("Corvella keeps the key of the clipboard history in KDE Wallet, so KDE Wallet may ask you "
                 "for the wallet's password, or to create a wallet.")
            : tr("Corvella keeps the key of the clipboard history in your desktop's "
                 "keyring, so your desktop may ask you for the keyring password."),
        history);
    keyringNotice_->setObjectName(QStringLiteral("clipboardKeyringNotice"));
    historyLayout->addWidget(keyringNotice_);
    failure_ = new QLabel(history);
    failure_->setObjectName(QStringLiteral("clipboardFailureLabel"));
    failure_->setWordWrap(true);
    failure_->setStyleSheet(QStringLiteral("color: orange;"));
    historyLayout->addWidget(failure_);
    layout->addWidget(history);

    auto* apps = new QGroupBox(tr("Apps Never Recorded"), this);
    apps->setObjectName(QStringLiteral("clipboardExcludedSection"));
    auto* appsLayout = new QVBoxLayout(apps);
    // The list keeps no settings of its own here: it reads the excluded apps through the first
    // function and hands a changed set to the second. Both capture the page, which owns the list
    // through its parents. The inner function captures `identifiers` by reference, so it relies on
    // `update` running it before returning.
    excluded_ = new ExcludedAppsList(
        store_.workspace(), [this] { return store_.settingsSource().settings().clipboardExcludedApps; },
        [this](const ExcludedAppsList::Identifiers& identifiers) {
            store_.settingsSource().update(
                [&identifiers](AppSettings& settings) { settings.clipboardExcludedApps = identifiers; });
        },
        apps);
    appsLayout->addWidget(excluded_);
    // Where other applications' windows cannot be seen, neither can the one a copy is made in.
    if (store_.workspace().runningApplicationsReach() != host::RunningApplicationsReach::all) {
        auto* unknown =
            makeCaptionLabel(tr("This desktop doesn't tell Corvella which app a copy comes from, so "
                                "copies made in the apps listed here may be recorded all the same."),
                             apps);
        unknown->setObjectName(QStringLiteral("clipboardExcludedUnknownNote"));
        appsLayout->addWidget(unknown);
    }
    appsLayout->addWidget(makeCaptionLabel(
        tr("Copies that password managers mark as concealed are never recorded, from any app."), apps));
    layout->addWidget(apps);

    // Two pages in one place: the plain button is added first and gets index 0, the question gets
    // index 1. `render` picks by these numbers, so the order of the two `addWidget` calls matters.
    // A stack is sized for its larger page, so switching does not shift the rows around it.
    clearRow_ = new QStackedWidget(this);
    clearRow_->setObjectName(QStringLiteral("clipboardClearRow"));
    clearButton_ = new QPushButton(tr("Clear History…"), clearRow_);
    clearButton_->setObjectName(QStringLiteral("clipboardClearButton"));
    clearRow_->addWidget(clearButton_);
    auto* confirm = new QWidget(clearRow_);
    auto* confirmLayout = new QHBoxLayout(confirm);
    confirmLayout->setContentsMargins(0, 0, 0, 0);
    confirmText_ = new QLabel(confirm);
    confirmText_->setObjectName(QStringLiteral("clipboardClearConfirmText"));
    auto* cancel = new QPushButton(tr("Cancel"), confirm);
    cancel->setObjectName(QStringLiteral("clipboardClearCancel"));
    auto* deleteAll = new QPushButton(tr("Delete All"), confirm);
    deleteAll->setObjectName(QStringLiteral("clipboardClearConfirm"));
    deleteAll->setStyleSheet(QStringLiteral("color: #d70015;"));
    confirmLayout->addWidget(confirmText_, 0, Qt::AlignVCenter);
    confirmLayout->addStretch();
    confirmLayout->addWidget(cancel);
    confirmLayout->addWidget(deleteAll);
    clearRow_->addWidget(confirm);
    layout->addWidget(clearRow_);
    // Takes up spare height below the sections, so they stay together at the top in a tall window.
    layout->addStretch();
    // Handed over after the layout of `sections` is in place, as QScrollArea expects; the scroll
    // area owns the widget from here on.
    scroll->setWidget(sections);

    // `toggled` also fires when code calls `setChecked`, which is why `render` blocks the signals
    // of both check boxes. The `render` after the update sets the box to what the settings now
    // hold, even if that differs from the click.
    connect(recordToggle_, &QCheckBox::toggled, this, [this](bool on) {
        store_.settingsSource().update([on](AppSettings& settings) { settings.clipboardEnabled = on; });
        render();
    });
    connect(pasteToggle_, &QCheckBox::toggled, this, [this](bool on) {
        store_.settingsSource().update([on](AppSettings& settings) { settings.clipboardPasteDirectly = on; });
        render();
    });
    // `activated` comes from a choice by the user and not from `setCurrentIndex`, so `render` can
    // move the selection without writing a limit back, and needs no signal blocker for the combo
    // boxes.
    connect(keep_, &QComboBox::activated, this, [this](int index) {
        const auto value = keep_->itemData(index).toLongLong();
        store_.settingsSource().update(
            [value](AppSettings& settings) { settings.clipboardMaxItems = value; });
        render();
    });
    connect(for_, &QComboBox::activated, this, [this](int index) {
        const auto value = for_->itemData(index).toLongLong();
        store_.settingsSource().update([value](AppSettings& settings) { settings.clipboardMaxDays = value; });
        render();
    });
    // The first click deletes nothing: it turns the row to the question, and the history is
    // cleared from the second button there.
    connect(clearButton_, &QPushButton::clicked, this, [this] {
        confirmingClear_ = true;
        render();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        confirmingClear_ = false;
        render();
    });
    // The flag falls after the clearing, so a `render` caused by the store's signals in between
    // still shows the question; the last call brings the plain button back.
    connect(deleteAll, &QPushButton::clicked, this, [this] {
        store_.clearHistory();
        confirmingClear_ = false;
        render();
    });
    // The item count feeds the clear button and its question, the failure its label, and the open
    // state the keyring notice. With the page as the receiver, these connections end when it is
    // destroyed.
    connect(&store_, &ClipboardStore::itemsChanged, this, &ClipboardSettingsView::render);
    connect(&store_, &ClipboardStore::failureChanged, this, &ClipboardSettingsView::render);
    connect(&store_, &ClipboardStore::openChanged, this, &ClipboardSettingsView::render);
    // The store prunes by changed limits itself, before the page renders them.
    connect(&store_.settingsSource(), &SettingsSource::settingsChanged, this, &ClipboardSettingsView::render);
    render();
}

void ClipboardSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    render();
}

// Qt also sends this event when the window is minimized, so an open question is dropped then as
// well.
void ClipboardSettingsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Coming back to the page starts again with the plain button.
    confirmingClear_ = false;
    render();
}

// Sets the widgets from the current state rather than from what changed, so it may be called at
// any time after construction and as often as needed. It must not write settings itself: their
// change signal leads back here.
void ClipboardSettingsView::render() {
    const AppSettings& settings = store_.settingsSource().settings();
    // Without the blockers, a setting changed elsewhere would make `setChecked` emit `toggled`,
    // whose handler writes the settings again and calls `render` from within `render`. They last
    // until the function returns.
    const QSignalBlocker blockRecord(recordToggle_);
    const QSignalBlocker blockPaste(pasteToggle_);
    recordToggle_->setChecked(settings.clipboardEnabled);
    pasteToggle_->setChecked(settings.clipboardPasteDirectly);
    // A limit that is not among the options, say 250 items, gives -1: the box shows no choice, and
    // the stored number stays as it is until the user picks one.
    keep_->setCurrentIndex(optionIndex(keepOptions(), settings.clipboardMaxItems).value_or(-1));
    for_->setCurrentIndex(optionIndex(forOptions(), settings.clipboardMaxDays).value_or(-1));
    // Shown while there is a database that has not been opened yet; once it is open, or where
    // there is none, the notice goes.
    keyringNotice_->setVisible(store_.hasDatabase() && !store_.isOpen());
    const auto failure = store_.failure();
    failure_->setText(failure ? QStringLiteral("⚠ ") + QString::fromStdString(*failure) : QString());
    failure_->setVisible(failure.has_value());
    const auto count = static_cast<qlonglong>(store_.items().size());
    clearButton_->setEnabled(count > 0);
    // `tr` picks the singular or plural form from an int, while the count is a 64-bit number,
    // hence `pluralCount`. The text is renewed even while the question is hidden, so it is current
    // when the row turns.
    confirmText_->setText(tr("Delete all %n items, pinned ones too?", nullptr, pluralCount(count)));
    clearRow_->setCurrentIndex(confirmingClear_ ? 1 : 0);
    excluded_->reload();
}

} // namespace corvella
