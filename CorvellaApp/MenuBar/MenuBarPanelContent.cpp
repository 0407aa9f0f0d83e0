/*
 * Builds the panel once as a vertical stack of widgets, then keeps it current through small render
 * methods that each redraw one part from the models. A click on a tab and a Ctrl+digit shortcut
 * both only set the tab in the navigation model; its tabChanged signal comes back here to mark the
 * button and swap the view, so the model alone holds the selection. A new tab order rebuilds the
 * buttons, and a permission change only shows or hides the header's warning. The render methods
 * use the widget pointers unchecked, so they may run only after the constructor has made the
 * widgets.
 */
#include "CorvellaApp/MenuBar/MenuBarPanelContent.h"

#include "CorvellaApp/Clipboard/ClipboardListView.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/MenuBar/QuickTogglesView.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace corvella {

namespace {

// How many Ctrl+digit shortcuts are made. It does not follow the length of the order:
// selectPosition ignores a position that a shorter order lacks.
constexpr int tabCount = 5;

// A plain frame line is painted in the widget's foreground role, so the Mid role is what makes it
// a muted grey.
QFrame* makeDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// A tab of the bar, as wide as its caption or its symbol with a little air: a tool button's own
// size adds a space on each side of its text, which five tabs in the longer languages cannot spare.
// The bar shares out the rest of its width.
class PanelTabButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

    // The wider of caption and symbol sets the width: a 40-pixel caption over a 14-pixel symbol
    // gives 40 + 2 * 3 = 46. The height stays the tool button's own, which already allows for the
    // symbol above the text.
    QSize sizeHint() const override {
        const int caption = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
        return {std::max(caption, iconSize().width()) + 2 * captionAir, QToolButton::sizeHint().height()};
    }

private:
    static constexpr int captionAir = 3;
};

// The context must be the one the titles are collected under, because a failed lookup returns the
// English text. The lookup happens at each call, so calling again after a language change gives
// the new caption.
QString tabTitle(MenuBarTab tab) {
    return QCoreApplication::translate("corvella::MenuBarPreferences", MenuBarPreferences::title(tab));
}

// Built from the tab's raw name, not its title, so it stays the same in every language.
QString tabObjectName(MenuBarTab tab) {
    return QStringLiteral("menuBarTab_") + QString::fromLatin1(toString(tab).data());
}

// Secondary while not chosen; the accent colour on a light wash of it when chosen.
QString tabStyleSheet(const QPalette& palette) {
    const QColor accent = palette.color(QPalette::Highlight);
    // The two-string arg fills %1 and %2 together, and each later arg takes the lowest marker
    // left, so red, green and blue must follow in that order. An accent of #0a84ff gives rgba(10,
    // 132, 255, 36), where 36 of 255 is about 14 % opacity.
    return QStringLiteral("QToolButton { border: none; border-radius: 7px; padding: 5px 0px; color: %1; }"
                          "QToolButton:checked { color: %2; background: rgba(%3, %4, %5, 36); }")
        .arg(palette.color(QPalette::PlaceholderText).name(), accent.name())
        .arg(accent.red())
        .arg(accent.green())
        .arg(accent.blue());
}

} // namespace

// The models are held by reference, so the objects behind them must outlive this widget.
MenuBarPanelContent::MenuBarPanelContent(MenuBarPanelModels models, MenuBarPanelActions actions,
                                         MenuBarTabFactory makeTab, QWidget* parent)
    : QWidget(parent), models_(models), actions_(std::move(actions)), makeTab_(std::move(makeTab)) {
    setObjectName(QStringLiteral("menuBarPanelContent"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    stack->addWidget(makeHeader());
    quickToggles_ = new QuickTogglesView(models_, this);
    stack->addWidget(quickToggles_);

    tabBar_ = new QWidget(this);
    tabBar_->setObjectName(QStringLiteral("menuBarTabBar"));
    tabBarLayout_ = new QHBoxLayout(tabBar_);
    tabBarLayout_->setContentsMargins(8, 0, 8, 8);
    tabBarLayout_->setSpacing(2);
    tabGroup_ = new QButtonGroup(this);
    // Exclusive also means that a click on the checked button leaves it checked. This matters for
    // the open tab: setTab then returns early, and no signal would come to check the button again.
    tabGroup_->setExclusive(true);
    stack->addWidget(tabBar_);

    stack->addWidget(makeDivider(this));
    auto* slot = new QWidget(this);
    slot->setObjectName(QStringLiteral("menuBarTabSlot"));
    slot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tabSlot_ = new QVBoxLayout(slot);
    tabSlot_->setContentsMargins(0, 0, 0, 0);
    tabSlot_->setSpacing(0);
    // The only row with a stretch factor, so the tab takes the height the other rows leave.
    stack->addWidget(slot, 1);
    stack->addWidget(makeDivider(this));
    stack->addWidget(makeFooter());

    // Ctrl+n chooses the tab at position n of the order in effect when pressed.
    for (int position = 0; position < tabCount; ++position) {
        // The digit keys have consecutive codes, so position 4 gives Key_5. On macOS, Qt maps
        // Qt::CTRL to the Command key.
        auto* shortcut =
            new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + position)), this);
        shortcut->setContext(Qt::WindowShortcut);
        // Captures the position, not the tab, so a changed order needs no new shortcuts.
        connect(shortcut, &QShortcut::activated, this, [this, position] { selectPosition(position); });
        shortcuts_.push_back(shortcut);
    }

    connect(&models_.preferences, &MenuBarPreferences::tabOrderChanged, this,
            &MenuBarPanelContent::renderTabBar);
    connect(&models_.navigation, &MenuBarNavigation::tabChanged, this, [this](MenuBarTab tab) {
        renderSelection();
        showTab(tab);
    });
    connect(&models_.permissions, &Permissions::accessibilityChanged, this,
            &MenuBarPanelContent::renderHeader);
    connect(&models_.permissions, &Permissions::screenRecordingChanged, this,
            &MenuBarPanelContent::renderHeader);

    // The first fill has to be explicit, since the models signal only later changes. retranslate
    // supplies the header and footer texts that the make methods leave out.
    renderTabBar();
    renderHeader();
    retranslate();
    showTab(models_.navigation.tab());
    followLanguage(*this, [this] {
        retranslate();
        // The tab's view is made anew, as showing the tab does, so every tab (the Tools tab's
        // sections too) speaks the new language at once.
        showTab(models_.navigation.tab());
    });
}

// Leaves the warning button without text and its visibility undecided; retranslate and
// renderHeader settle these.
QWidget* MenuBarPanelContent::makeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("menuBarHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 10, 14, 6);
    // The product's name, never translated.
    title_ = new QLabel(QStringLiteral("Corvella"), header);
    title_->setObjectName(QStringLiteral("menuBarPanelTitle"));
    QFont headline = title_->font();
    headline.setBold(true);
    title_->setFont(headline);
    row->addWidget(title_);
    row->addStretch(1);

    permissionsButton_ = new QToolButton(header);
    permissionsButton_->setObjectName(QStringLiteral("menuBarPermissionsButton"));
    permissionsButton_->setAutoRaise(true);
    permissionsButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    permissionsButton_->setIcon(symbolIcon("exclamationmark.triangle.fill"));
    permissionsButton_->setIconSize(QSize(12, 12));
    permissionsButton_->setCursor(Qt::PointingHandCursor);
    QFont caption = permissionsButton_->font();
    // One point smaller than the default but never below 7: 13 becomes 12 and 7.5 becomes 7. A
    // font sized in pixels reports -1 and so ends at 7 too.
    caption.setPointSizeF(std::max(7.0, caption.pointSizeF() - 1));
    permissionsButton_->setFont(caption);
    permissionsButton_->setStyleSheet(QStringLiteral("QToolButton { color: #ff9500; border: none; }"));
    connect(permissionsButton_, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so an action that was not supplied makes the
        // click do nothing.
        if (actions_.showSettings)
            actions_.showSettings();
    });
    row->addWidget(permissionsButton_);
    return header;
}

// The stretch before the last button pushes Quit to the far end, away from the other three.
QWidget* MenuBarPanelContent::makeFooter() {
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("menuBarFooter"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(2);
    showButton_ = makeFooterButton("menuBarShowButton", "macwindow", actions_.showMainWindow);
    settingsButton_ = makeFooterButton("menuBarSettingsButton", "gearshape", actions_.showSettings);
    updatesButton_ =
        makeFooterButton("menuBarUpdatesButton", "arrow.triangle.2.circlepath", actions_.checkForUpdates);
    quitButton_ = makeFooterButton("menuBarQuitButton", "power", actions_.quit);
    row->addWidget(showButton_);
    row->addWidget(settingsButton_);
    row->addWidget(updatesButton_);
    row->addStretch(1);
    row->addWidget(quitButton_);
    return footer;
}

// Makes a button that shows only a symbol; its tooltip and accessible name come from retranslate.
// The button starts as a child of the panel and moves under the footer when makeFooter adds it to
// the row.
QToolButton* MenuBarPanelContent::makeFooterButton(const char* objectName, const char* symbol,
                                                   const std::function<void()>& action) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(symbolIcon(symbol, QPalette::ButtonText));
    button->setIconSize(QSize(13, 13));
    button->setFixedSize(28, 24);
    button->setCursor(Qt::PointingHandCursor);
    // The action is captured by copy, since the reference passed in need not last until the click.
    // A later change to actions_ would therefore not reach the button.
    connect(button, &QToolButton::clicked, this, [action] {
        if (action)
            action();
    });
    return button;
}

// Null when the order in effect lacks the tab. The pointer holds only until the next renderTabBar,
// which deletes the buttons.
QToolButton* MenuBarPanelContent::tabButton(MenuBarTab tab) const {
    for (const auto& [buttonTab, button] : tabButtons_)
        if (buttonTab == tab)
            return button;
    return nullptr;
}

void MenuBarPanelContent::selectPosition(int position) {
    const MenuBarTabOrder& order = models_.preferences.tabOrder();
    // With five tabs, positions 0 to 4 pass and 5 does nothing. The size is cast to int so that a
    // negative position is compared as a signed number.
    if (position < 0 || position >= static_cast<int>(order.size()))
        return;
    models_.navigation.setTab(order[static_cast<std::size_t>(position)]);
}

// Works out both permissions again whichever one changed, so the button goes only when neither is
// asked for.
void MenuBarPanelContent::renderHeader() {
    // Only a permission the user could grant is asked for; where the desktop decides, the features
    // that need one show as unavailable instead.
    permissionsButton_->setVisible(models_.permissions.asksForAccessibility() ||
                                   models_.permissions.asksForScreenRecording());
}

void MenuBarPanelContent::renderTabBar() {
    // The buttons are deleted at once, not with deleteLater, so this must not run from inside a
    // tab button's own click. The list is cleared straight after because its pointers are then
    // dangling.
    for (const auto& [tab, button] : tabButtons_) {
        tabGroup_->removeButton(button);
        delete button;
    }
    tabButtons_.clear();

    for (const MenuBarTab tab : models_.preferences.tabOrder()) {
        auto* button = new PanelTabButton(tabBar_);
        button->setObjectName(tabObjectName(tab));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // In the caption's colours: grey, the accent while its tab is open.
        button->setIcon(
            symbolIcon(MenuBarPreferences::symbol(tab), QPalette::PlaceholderText, QPalette::Highlight));
        button->setIconSize(QSize(14, 14));
        // Expanding lets the buttons share the width left over once each has its size hint.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setCursor(Qt::PointingHandCursor);
        QFont caption2 = button->font();
        caption2.setPointSizeF(std::max(7.0, caption2.pointSizeF() - 2));
        button->setFont(caption2);
        button->setText(tabTitle(tab));
        button->setStyleSheet(tabStyleSheet(palette()));
        // The click goes to the model and not straight to showTab, so other listeners of the
        // navigation hear of it too.
        connect(button, &QToolButton::clicked, this, [this, tab] { models_.navigation.setTab(tab); });
        tabGroup_->addButton(button);
        tabBarLayout_->addWidget(button);
        tabButtons_.emplace_back(tab, button);
    }
    // New buttons start unchecked, so the open tab has to be marked again.
    renderSelection();
}

void MenuBarPanelContent::renderSelection() {
    const MenuBarTab selected = models_.navigation.tab();
    for (const auto& [tab, button] : tabButtons_) {
        // An exclusive group refuses to uncheck its checked button. If the old tab comes first in
        // the loop, its setChecked(false) has no effect, and it is cleared when the loop checks
        // the new one.
        button->setChecked(tab == selected);
        // Read out as the selected one of the tab bar's choices.
        button->setAccessibleDescription(tab == selected ? tr("Selected") : QString());
    }
}

// Replaces the view even when the tab is the one already shown; the language change relies on
// this.
void MenuBarPanelContent::showTab(MenuBarTab tab) {
    // Null on the first call, and also if the view was destroyed elsewhere, since the QPointer
    // then clears itself.
    if (tabView_) {
        // The old view may be the one whose click got here: it goes once the click is over.
        tabSlot_->removeWidget(tabView_);
        // A widget without a parent counts as a window of its own, so the view is hidden before it
        // is detached. Detaching takes it out of the panel now, although deletion waits for the
        // event loop.
        tabView_->hide();
        tabView_->setParent(nullptr);
        tabView_->deleteLater();
    }
    // Reads actions_ when called and tolerates a missing action, so a view can call it without a
    // check. It points back to this panel and must not be called after the panel is gone.
    const std::function<void()> closePanel = [this] {
        if (actions_.closePanel)
            actions_.closePanel();
    };
    QWidget* view = nullptr;
    // The clipboard tab is made here and never asked of the factory.
    if (tab == MenuBarTab::clipboard)
        view = new ClipboardListView(models_.clipboard, closePanel);
    else if (makeTab_)
        view = makeTab_(tab, closePanel);
    if (!view) {
        // A tab nobody makes stays empty.
        view = new QWidget;
        view->setObjectName(QStringLiteral("menuBarEmptyTab"));
    }
    view->setParent(tabSlot_->parentWidget());
    tabSlot_->addWidget(view);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    view->show();
    tabView_ = view;
}

void MenuBarPanelContent::retranslate() {
    permissionsButton_->setText(tr("Permissions needed"));
    permissionsButton_->setToolTip(tr("Open Settings › Permissions"));
    for (const auto& [tab, button] : tabButtons_)
        button->setText(tabTitle(tab));
    // These buttons show no text, so one title serves as both the tooltip and the name a screen
    // reader speaks.
    const std::pair<QToolButton*, QString> footer[] = {
        {showButton_, tr("Show Corvella")},
        {settingsButton_, tr("Settings…")},
        {updatesButton_, tr("Check for Updates…")},
        {quitButton_, tr("Quit Corvella")},
    };
    for (const auto& [button, title] : footer) {
        button->setToolTip(title);
        button->setAccessibleName(title);
    }
    // The word "Selected" on the open tab's button is translated as well, so it is set again.
    renderSelection();
}

// The style sheets hold the colours as fixed text and would keep the old ones after a palette
// change. An event that arrives before the buttons exist finds an empty list.
void MenuBarPanelContent::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        // The tabs' captions take the colours of the new palette.
        for (const auto& [tab, button] : tabButtons_)
            button->setStyleSheet(tabStyleSheet(palette()));
    }
    QWidget::changeEvent(event);
}

} // namespace corvella
