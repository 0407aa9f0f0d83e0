/*
 * Checks that a label too narrow for its text shows it cut at the end with an ellipsis, keeps the
 * stored text whole, and offers that whole text as a tooltip only while cut.
 */
#include "CorvellaApp/Widgets/ElidedLabel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

namespace corvella {
namespace {

const QString name = QStringLiteral("Visual Studio Code Insiders Edition");

TEST(ElidedLabelTest, ANameTooLongForItsRowEndsInAnEllipsisAndKeepsItsWholeText) {
    ElidedLabel label(nullptr, Qt::ElideRight);
    label.setText(name);
    label.resize(label.fontMetrics().horizontalAdvance(name) + 4, 20);
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(label.shownText(), name);

    // The ellipsis needs room within this width too, so less than "Visual Studio" can stay; the
    // check below therefore asks only for "Visual".
    label.resize(label.fontMetrics().horizontalAdvance(QStringLiteral("Visual Studio")), 20);
    EXPECT_TRUE(label.isElided());
    EXPECT_TRUE(label.shownText().endsWith(QChar(0x2026))) << label.shownText().toStdString();
    EXPECT_TRUE(label.shownText().startsWith(QStringLiteral("Visual"))) << "cut at the end, not the middle";
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.shownText()), label.contentsRect().width());
    EXPECT_EQ(label.text(), name);
    EXPECT_EQ(label.minimumSizeHint().width(), 0) << "a layout may narrow it";
}

TEST(ElidedLabelTest, TheTooltipShowsTheWholeTextOnlyWhileItIsCut) {
    ElidedLabel label(nullptr, Qt::ElideRight);
    label.setText(name);
    label.resize(label.fontMetrics().horizontalAdvance(name) + 4, 20);
    label.show();
    // Sending the event directly skips the hover delay, so the tooltip's state can be checked at
    // once.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&label, &help);
    EXPECT_FALSE(QToolTip::isVisible()) << "a whole name needs no tooltip";

    label.resize(60, 20);
    QApplication::sendEvent(&label, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), name);
    // The tooltip is shared by the whole application; left open, it could make isVisible() true in
    // a later test.
    QToolTip::hideText();
}

} // namespace
} // namespace corvella
