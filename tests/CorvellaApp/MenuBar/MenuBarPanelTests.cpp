#include "CorvellaApp/Widgets/MenuBarPanel.h"
#include "CorvellaApp/Widgets/NativeSearchField.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace corvella;

TEST(MenuBarPanelTest, IsAFramelessToolWindowOnTopThatHandsEscToItsOwner) {
    auto* root = new QLabel(QStringLiteral("root"));
    MenuBarPanel panel(MenuBarPanel::menuBarSize, root, test::simulatedHost().windowServer);
    EXPECT_EQ(panel.size(), QSize(360, 500));
    EXPECT_EQ(panel.rootView(), root);
    EXPECT_EQ(root->parentWidget(), &panel);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(panel.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(panel.isVisible());

    panel.show();
    // Esc without an owner's handler does nothing (and nothing crashes).
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_TRUE(panel.isVisible());

    int closes = 0;
    panel.onClose = [&closes] { ++closes; };
    QTest::keyClick(&panel, Qt::Key_Escape);
    QTest::keyClick(&panel, Qt::Key_A);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(panel.isVisible()); // hiding is the owner's business

    // Closing hides it for reuse; it is shown again as it was.
    panel.close();
    panel.show();
    EXPECT_EQ(panel.rootView(), root);
}

TEST(MenuBarPanelTest, IsPutOnEveryDesktopEachTimeItIsShown) {
    // A window manager forgets a hidden window's desktops: every showing asks again, and nothing
    // else does.
    auto& requests = test::simulatedHost().windowServer.onAllDesktopsRequests;
    for (const QSize size : {MenuBarPanel::menuBarSize, MenuBarPanel::clipboardSize}) {
        requests.clear();
        MenuBarPanel panel(size, new QLabel(QStringLiteral("root")), test::simulatedHost().windowServer);
        panel.winId(); // made, not shown
        EXPECT_TRUE(requests.empty());
        panel.show();
        const auto window = static_cast<std::uint64_t>(panel.winId());
        EXPECT_EQ(requests, (std::vector<std::uint64_t>{window}));
        panel.raise();
        panel.rootView()->hide();
        panel.rootView()->show();
        EXPECT_EQ(requests.size(), 1u);
        panel.hide();
        panel.show();
        EXPECT_EQ(requests, (std::vector<std::uint64_t>{window, window}));
    }
}

TEST(NativeSearchFieldTest, ReportsEveryKeystrokeAndAppliesOutsideTextOnlyWhenItDiffers) {
    NativeSearchField field(QStringLiteral("Search"));
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Search"));
    QSignalSpy updates(&field, &NativeSearchField::textUpdated);
    field.show();
    QTest::keyClicks(&field, QStringLiteral("abc"));
    ASSERT_EQ(updates.count(), 3);
    EXPECT_EQ(updates.at(0).at(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(updates.at(1).at(0).toString(), QStringLiteral("ab"));
    EXPECT_EQ(updates.at(2).at(0).toString(), QStringLiteral("abc"));

    // The same text from outside leaves the caret where the user put it.
    field.setCursorPosition(1);
    field.updateText(QStringLiteral("abc"));
    EXPECT_EQ(field.cursorPosition(), 1);

    field.updateText(QString());
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(updates.count(), 3); // text set from outside is not reported back
}
