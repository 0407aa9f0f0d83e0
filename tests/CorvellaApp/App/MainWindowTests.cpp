/*
 * Drives the real main window, its sidebar and its pages through the presenter, the shared
 * navigation state and the application shell, and checks what a user would see after each step. A
 * test changes one side, such as the selected section, the current row, the interface language or
 * a clicked notification, and then reads the others, which have to agree at once. The window is
 * made on the first showing and kept through hiding and closing, while the page inside it is
 * replaced whenever the section or the language changes. Icon and palette belong to the whole
 * application, so the tests that change them put the earlier value back at their end.
 */
#include "CorvellaApp/App/ApplicationShell.h"
#include "CorvellaApp/App/ContentView.h"
#include "CorvellaApp/App/MainWindow.h"
#include "CorvellaApp/App/WindowPresenter.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/NotificationManager.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaApp/Widgets/ProgramIcon.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace corvella;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // The presenter is made last, since it works on the shell and the navigation state. Its
    // factory counts the windows it makes, which is how the tests tell a reused window from a new
    // one.
    MainWindowTest() {
        test::simulatedHost();
        presenter = std::make_unique<WindowPresenter>(shell, navigation, test::simulatedHost().executor.pool(), [this] {
            ++windowsMade;
            return new MainWindow(navigation, MainWindow::Commands{});
        });
    }
    ~MainWindowTest() override {
        // The presenter goes first, while the shell and the navigation state still exist.
        // Deletions it has put off are then carried out by hand, because no event loop runs
        // between tests and a leftover window could outlive the navigation state it was given.
        presenter.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Null until the first showing. The cast holds because the factories in these tests make
    // nothing but a MainWindow. The two helpers below go through this pointer unchecked, so call
    // them only after a window has been shown.
    MainWindow* window() const { return static_cast<MainWindow*>(presenter->mainWindow()); }
    QListWidget* sidebar() const { return window()->findChild<QListWidget*>(QStringLiteral("sidebar")); }
    // The answer is good only until the next change of section or language, which deletes the
    // page; keep it in a QPointer to look at it across such a change.
    QWidget* page() const { return window()->contentView()->currentPage(); }

    // The order of these members matters: the presenter's factory uses the navigation state and
    // the counter, so they stand before the presenter and are destroyed after it.
    ApplicationShell shell;
    AppNavigationState navigation{test::simulatedHost().log, test::simulatedHost().mainQueue};
    int windowsMade = 0;
    std::unique_ptr<WindowPresenter> presenter;
};

TEST_F(MainWindowTest, ShowingMakesTheWindowWhenNoneExistsAndReusesItAfterwards) {
    EXPECT_EQ(presenter->mainWindow(), nullptr);
    // Starts from the accessory policy, so that the regular one found below can only come from the
    // showing.
    shell.setActivationPolicy(ApplicationShell::ActivationPolicy::accessory);
    presenter->showMainWindow();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->objectName(), QStringLiteral("main"));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(shell.activationPolicy(), ApplicationShell::ActivationPolicy::regular);

    // A second showing must not reach the factory again: the count stays at 1.
    presenter->showMainWindow();
    EXPECT_EQ(windowsMade, 1);
}

// The application's built-in icon is drawn beside the window's making and handed to it, so the X
// server gets the same pictures without the window drawing them itself; any other icon is left to
// the application.
TEST_F(MainWindowTest, TheWindowCarriesTheApplicationsBuiltInIconDrawnAhead) {
    // The icon is shared by the whole process, so it is kept here and set again at the end for the
    // tests that follow.
    const QIcon before = QApplication::windowIcon();
    const QIcon builtIn(QStringLiteral(":/icons/corvella.svg"));
    QApplication::setWindowIcon(builtIn);
    presenter->showMainWindow();
    ASSERT_NE(window(), nullptr);
    const QIcon shown = window()->windowIcon();
    ASSERT_EQ(shown.availableSizes().size(), static_cast<qsizetype>(windowIconSides.size()));
    for (const int side : windowIconSides) {
        const auto picture = [side](const QIcon& icon) {
            return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        // Both pictures were brought to one pixel format first, because two images of different
        // formats do not compare equal even when they look the same.
        EXPECT_EQ(picture(shown), picture(builtIn)) << side << " px";
    }
    // An icon the application takes later (the icon theme's, once the window is up) reaches the
    // window: it keeps none of its own.
    QPixmap later(24, 24);
    later.fill(Qt::blue);
    const QIcon themedLater(later);
    QApplication::setWindowIcon(themedLater);
    // Equal cache keys mean the window shows the application's very icon, not a copy that merely
    // looks like it.
    EXPECT_EQ(window()->windowIcon().cacheKey(), themedLater.cacheKey());
    // The icon is handed over when a window is made, so the second case needs a new presenter and
    // a new window, made after the other icon is set.
    presenter.reset();

    QPixmap themed(24, 24);
    themed.fill(Qt::red);
    const QIcon ofItsOwnSize(themed);
    QApplication::setWindowIcon(ofItsOwnSize);
    presenter = std::make_unique<WindowPresenter>(shell, navigation, test::simulatedHost().executor.pool(),
                                                  [this] { return new MainWindow(navigation, MainWindow::Commands{}); });
    presenter->showMainWindow();
    EXPECT_EQ(window()->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey())
        << "an icon with sizes of its own stays the application's";
    QApplication::setWindowIcon(before);
}

TEST_F(MainWindowTest, ClosingHidesInsteadAndShowingBringsTheSameWindowBackOnItsPage) {
    presenter->showMainWindow();
    QPointer<QWidget> first = window();
    navigation.setSidebarSelection(SidebarSection::clipboard);

    EXPECT_FALSE(first->close()); // the close is refused
    // Carries out any deletion the close may have put off. Without this step a window that was
    // about to be deleted would still pass the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    // Closing the window hides the whole application, unlike hideMainWindow, which leaves the
    // shell unhidden.
    EXPECT_TRUE(shell.isHidden());
    EXPECT_EQ(shell.activationPolicy(), ApplicationShell::ActivationPolicy::accessory);

    presenter->showMainWindow();
    EXPECT_EQ(window(), first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(shell.isHidden());
    EXPECT_EQ(shell.activationPolicy(), ApplicationShell::ActivationPolicy::regular);
    // Row 1 is the clipboard page, chosen before the close: the selection lives in the navigation
    // state and outlasts the hiding.
    EXPECT_EQ(sidebar()->currentRow(), 1);
    EXPECT_EQ(page()->objectName(), QStringLiteral("page_clipboard"));
    EXPECT_EQ(windowsMade, 1);
}

TEST_F(MainWindowTest, HidingTheMainWindowLeavesTheApplicationAndItsOtherWindowsUnhidden) {
    presenter->showMainWindow();
    // A window the presenter knows nothing of, standing for whatever else the application has
    // open.
    QWidget extraction;
    extraction.show();

    presenter->hideMainWindow();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(extraction.isVisible());
    EXPECT_FALSE(shell.isHidden());
    EXPECT_EQ(shell.activationPolicy(), ApplicationShell::ActivationPolicy::accessory);
}

TEST_F(MainWindowTest, HidingTheApplicationPutsItsWindowsAwayAndUnhidingBringsBackOnlyThose) {
    presenter->showMainWindow();
    QWidget other;
    other.show();
    // Never shown. It would appear after unhide if the shell showed every window instead of those
    // it had put away itself.
    QWidget alreadyHidden;

    shell.hide();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(other.isVisible());
    shell.unhide();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(other.isVisible());
    EXPECT_FALSE(alreadyHidden.isVisible());
}

TEST_F(MainWindowTest, ShowSettingsSelectsTheSettingsPageOnce) {
    // Listens before the first call, and no window exists yet, so showSettings has to make it as
    // well. The second call selects what is already selected and must send no signal, which leaves
    // the count at 1.
    QSignalSpy spy(&navigation, &AppNavigationState::sidebarSelectionChanged);
    presenter->showSettings();
    presenter->showSettings();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::settings);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(page()->objectName(), QStringLiteral("page_settings"));
}

TEST_F(MainWindowTest, TheSidebarListsTheSixPagesInOrder) {
    presenter->showMainWindow();
    // The place in this list is the row number the other tests use: 1 for the clipboard, 2 for the
    // tools, 4 for the cleanup and 5 for the settings. A new or moved page changes those numbers
    // too.
    const QStringList titles{"Dock & Windows", "Clipboard", "Tools", "System", "Cleanup", "Settings"};
    ASSERT_EQ(sidebar()->count(), titles.size());
    for (int row = 0; row < sidebar()->count(); ++row) {
        EXPECT_EQ(sidebar()->item(row)->text(), titles[row]);
        EXPECT_FALSE(sidebar()->item(row)->icon().isNull());
    }
    EXPECT_EQ(sidebar()->currentRow(), 0);
    EXPECT_EQ(ContentView::symbol(SidebarSection::dockWindows), std::string("dock.rectangle"));
    EXPECT_EQ(ContentView::symbol(SidebarSection::settings), std::string("gearshape"));
}

TEST_F(MainWindowTest, AssigningThePageFromOutsideMovesTheHighlightThePageAndTheFocus) {
    presenter->showMainWindow();
    corvella::test::setActiveWindow(window());
    QWidget* before = page();
    QPointer<QWidget> oldPage = before;

    navigation.setSidebarSelection(SidebarSection::settings);
    EXPECT_EQ(sidebar()->currentRow(), 5);
    EXPECT_EQ(page()->objectName(), QStringLiteral("page_settings"));
    // No events are processed after the selection changes, so the old page must be deleted within
    // the call itself and not later.
    EXPECT_TRUE(oldPage.isNull());
    // The focus has to land on the list, not stay with a page that is gone.
    EXPECT_EQ(window()->focusWidget(), sidebar());
}

// The relative luminance of a colour and the contrast ratio of two, as the accessibility
// guidelines define them.
double luminance(const QColor& colour) {
    // Turns a stored channel value from 0 to 1 into linear light. Small values are divided, the
    // others follow the power curve: 0.5 gives (0.555 / 1.055) to the power 2.4, about 0.21.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The order of the two colours does not matter. Equal colours give 1, the lowest result, and black
// with white gives 1.05 / 0.05 = 21, the highest.
double contrast(const QColor& one, const QColor& other) {
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Allows a difference of 6 out of 255 in each channel, so that a slightly blended pixel still
// counts: 250 matches 255 or 256 steps aside would not be needed, while 248 against 255 fails.
bool closeTo(const QColor& one, const QColor& other) {
    return std::abs(one.red() - other.red()) <= 6 && std::abs(one.green() - other.green()) <= 6 &&
           std::abs(one.blue() - other.blue()) <= 6;
}

// The strongest ink of the picture in `area`: the pixel that stands out most from the pixel at the
// area's top left corner (its background).
QColor strongestInk(const QImage& picture, const QRect& area) {
    const QColor background = picture.pixelColor(area.topLeft());
    QColor strongest = background;
    // Begins at the contrast of two equal colours, so an area of one colour returns its
    // background. The comparison is strict, and of equally strong pixels the first one found is
    // kept.
    double best = 1.0;
    // The bounds are inclusive, because the bottom and right of a QRect are its last pixels and
    // not one past them.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const QColor pixel = picture.pixelColor(x, y); contrast(pixel, background) > best) {
                best = contrast(pixel, background);
                strongest = pixel;
            }
    return strongest;
}

// Each row's symbol, as the sidebar draws it, is in the row's text colour: the list's text colour,
// and the selected-text colour on the selected row, in the light and the dark look alike; so it
// reads as well as the titles beside it.
TEST_F(MainWindowTest, TheSidebarDrawsEachSymbolInItsRowsTextColour) {
    const QPalette before = QApplication::palette();
    presenter->showMainWindow();
    for (const auto& [look, palette] :
         {std::pair{"light", ThemePreference::lightPalette()}, std::pair{"dark", ThemePreference::darkPalette()}}) {
        QApplication::setPalette(palette);
        // Lets the new palette reach the list before it is drawn; otherwise the picture could
        // still have the look before it.
        QCoreApplication::processEvents();
        const QImage drawn = sidebar()->viewport()->grab().toImage();
        // The picture is in device pixels and the row rectangles are in logical ones. At a scale
        // of 2, a row starting at 30 is found at 60 in the picture.
        const qreal scale = drawn.devicePixelRatio();
        const int selectedRow = sidebar()->currentRow();
        for (int row = 0; row < sidebar()->count(); ++row) {
            const QRect rowArea = sidebar()->visualItemRect(sidebar()->item(row));
            // The symbol sits at the row's leading edge, before its title.
            const QRect symbolArea(QPoint(rowArea.left(), rowArea.top()) * scale,
                                   QSize(ContentView::sidebarSymbolSize + 4, rowArea.height()) * scale);
            // Clipped to the picture, since a row that reaches past the viewport would have pixels
            // read outside the image.
            const QColor ink = strongestInk(drawn, symbolArea.intersected(drawn.rect()));
            const bool selected = row == selectedRow;
            const QColor expected = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
            EXPECT_TRUE(closeTo(ink, expected)) << look << " row " << row << ": drawn " << ink.name().toStdString()
                                                << ", text " << expected.name().toStdString();
            // As readable as body text on the list (the selected row's ink is its title's).
            if (!selected) {
                // 4.5 is the least contrast the accessibility guidelines ask for body text. The
                // selected row is left out because it lies on the highlight colour, not on the
                // list's base colour.
                EXPECT_GE(contrast(ink, palette.color(QPalette::Base)), 4.5) << look << " row " << row;
            }
        }
    }
    QApplication::setPalette(before);
}

TEST_F(MainWindowTest, ChoosingARowSelectsItsPageAndEachVisitBuildsThePageAnew) {
    presenter->showMainWindow();
    sidebar()->setCurrentRow(4);
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::cleanup);
    QPointer<QWidget> firstCleanupPage = page();
    EXPECT_EQ(firstCleanupPage->objectName(), QStringLiteral("page_cleanup"));

    // Leaves and comes back, since choosing the current row again would change nothing. The
    // pointer to the first page is then null, which shows that the page was deleted and not kept
    // for the next visit.
    sidebar()->setCurrentRow(3);
    sidebar()->setCurrentRow(4);
    EXPECT_TRUE(firstCleanupPage.isNull());
    EXPECT_EQ(page()->objectName(), QStringLiteral("page_cleanup"));
}

TEST_F(MainWindowTest, ALanguageChangeRebuildsTheOpenPageInTheNewLanguageAtOnce) {
    test::ScopedInterfaceLanguage language;
    presenter->showMainWindow();
    navigation.setSidebarSelection(SidebarSection::cleanup);
    QPointer<QWidget> englishPage = page();
    // The stand-in page takes its title once, when it is made, as most pages do.
    const auto title = [this] { return page()->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(); };
    // The label is looked up anew on each call, as the one read before goes away with its page.
    EXPECT_EQ(title(), "Cleanup");

    language.use("vi");
    EXPECT_TRUE(englishPage.isNull());
    EXPECT_EQ(page()->objectName(), QStringLiteral("page_cleanup")) << "the same page, made anew";
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::cleanup);
    EXPECT_EQ(title(), QStringLiteral("Dọn dẹp"));
    EXPECT_EQ(sidebar()->item(4)->text(), QStringLiteral("Dọn dẹp"));

    language.use("en");
    EXPECT_EQ(title(), "Cleanup");
}

TEST_F(MainWindowTest, AClickBelowTheLastRowKeepsThePage) {
    presenter->showMainWindow();
    // Tall enough to leave empty space under the six rows, which the assertion on the height
    // confirms before the click.
    window()->resize(900, 700);
    navigation.setSidebarSelection(SidebarSection::tools);
    QWidget* toolsPage = page();

    QListWidget* list = sidebar();
    const QRect lastRow = list->visualItemRect(list->item(list->count() - 1));
    const QPoint below(lastRow.center().x(), lastRow.bottom() + 40);
    ASSERT_LT(below.y(), list->viewport()->height());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
    // A click with Control held on the selected row would normally deselect it, leaving a page
    // open with no row highlighted.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(2)).center());

    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::tools);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_FALSE(list->selectedItems().isEmpty());
    EXPECT_EQ(page(), toolsPage);
}

TEST_F(MainWindowTest, TheWindowCannotBeMadeSmallerThanItsMinimum) {
    presenter->showMainWindow();
    window()->resize(300, 200);
    QCoreApplication::processEvents();
    // The minimum is measured on the content view, not on the window, which is asked for only 300
    // by 200.
    EXPECT_GE(window()->contentView()->width(), 760);
    EXPECT_GE(window()->contentView()->height(), 480);
    auto* splitter = window()->findChild<QSplitter*>(QStringLiteral("splitView"));
    // Asks for a sidebar of 50 pixels; the splitter has to hold it at its least width of 170.
    splitter->setSizes({50, 900});
    EXPECT_GE(sidebar()->width(), 170);
}

TEST_F(MainWindowTest, ClickingANotificationBringsTheClosedWindowBackOnTheRoutedPage) {
    host::SimulatedHost& host = test::simulatedHost();
    // The click has two effects, joined here as the test needs them: one callback brings the
    // window back, the other hands the route to the navigation state.
    NotificationManager notifications(
        {host.notifications, host.log, host.mainQueue, [this] { presenter->showMainWindow(); }});
    notifications.onRouteSelected = [this](const std::string& route) {
        navigation.handleNotificationRoute(route);
    };
    presenter->showMainWindow();
    window()->close();
    ASSERT_TRUE(shell.isHidden());

    notifications.notify("Battery low", "9% left", std::string("/system"));
    host.notifications.clickLast("VIEW_DETAILS");
    // Runs whatever the click has put on the main queue, so that the checks below see its outcome.
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_FALSE(shell.isHidden());
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::system);
    EXPECT_EQ(page()->objectName(), QStringLiteral("page_system"));
    EXPECT_EQ(windowsMade, 1);
}

TEST_F(MainWindowTest, TheMenuOffersUpdatesSettingsAndQuitWithTheirShortcuts) {
    int updates = 0, settings = 0, quits = 0;
    // Made directly, without the presenter, so that counters can stand in for the three commands,
    // given in the order updates, settings, quit. Triggering an action needs no visible window.
    MainWindow main(navigation, {[&] { ++updates; }, [&] { ++settings; }, [&] { ++quits; }});
    auto* check = main.findChild<QAction*>(QStringLiteral("checkForUpdatesAction"));
    auto* settingsAction = main.findChild<QAction*>(QStringLiteral("settingsAction"));
    auto* quit = main.findChild<QAction*>(QStringLiteral("quitAction"));
    ASSERT_TRUE(check && settingsAction && quit);
    EXPECT_EQ(check->text(), QStringLiteral("Check for Updates…"));
    EXPECT_EQ(settingsAction->text(), QStringLiteral("Settings…"));
    EXPECT_EQ(settingsAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(quit->text(), QStringLiteral("Quit Corvella"));
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    check->trigger();
    settingsAction->trigger();
    quit->trigger();
    EXPECT_EQ(updates + settings + quits, 3);
}

} // namespace
