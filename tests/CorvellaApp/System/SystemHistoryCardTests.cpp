/*
 * Checks the history card against rows written to a database in a temporary folder, with time
 * taken from a simulated clock and main queue. Rows go in through the store, the card reads them
 * when shown and again at later minutes, and the tests look up its chart widgets by object name. A
 * row appended while the card is on screen is therefore seen only after the queue is advanced. The
 * last test needs no card: it checks the summary text alone.
 */
#include "CorvellaApp/System/HistoryChartView.h"
#include "CorvellaApp/System/SystemHistoryCard.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/System/SystemHistoryStore.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace corvella {
namespace {

constexpr double now = 1'800'000'000; // a whole minute

// Members are built in the order they are declared, so the folder exists before the database and
// the database before the card, and they are destroyed in reverse. The constructor body runs last:
// the card is built before the clock is set, and the tests show it only afterwards.
class SystemHistoryCardTest : public ::testing::Test {
protected:
    SystemHistoryCardTest() { host.clock.setNow(Date::fromSecondsSince1970(now)); }

    void append(double minutesAgo, double cpu, double memory, std::optional<double> temperature = std::nullopt) {
        SystemHistoryStore{database.dbQueue()}.append(
            {Date::fromSecondsSince1970(now - minutesAgo * 60), cpu, memory, temperature});
    }

    QStringList charts() const {
        QStringList names;
        for (HistoryChartView* chart : card.findChildren<HistoryChartView*>())
            names << chart->objectName();
        return names;
    }

    // Neither lookup is checked for null, so ask only for a chart that is there now and a label it
    // has.
    QString label(const char* chart, const char* name) const {
        return card.findChild<HistoryChartView*>(QString::fromLatin1(chart))
            ->findChild<QLabel*>(QString::fromLatin1(name))
            ->text();
    }

    host::SimulatedHost& host = test::simulatedHost();
    test::TemporaryDirectory directory;
    AppDatabase database{directory.databasePath()};
    SystemHistoryCard card{database.dbQueue(), host.mainQueue, host.clock};
};

TEST_F(SystemHistoryCardTest, WithoutRowsOrDatabaseItExplainsInsteadOfCharting) {
    card.show();
    EXPECT_TRUE(card.findChild<QLabel*>("historyEmpty")->isVisible());
    EXPECT_TRUE(charts().isEmpty());

    SystemHistoryCard noDatabase(nullptr, host.mainQueue, host.clock);
    noDatabase.show();
    EXPECT_TRUE(noDatabase.findChild<QLabel*>("historyEmpty")->isVisible());
    EXPECT_EQ(noDatabase.findChild<QLabel*>("historyEmpty")->text(),
              "The history fills in while Corvella runs, one point a minute.");
}

TEST_F(SystemHistoryCardTest, ChartsTemperatureOnlyWhenSomeRowHasOne) {
    append(3, 10, 40);
    append(2, 41.5, 50);
    card.show();
    EXPECT_FALSE(card.findChild<QLabel*>("historyEmpty")->isVisible());
    EXPECT_EQ(charts(), (QStringList{"cpuHistory", "memoryHistory"}));
    EXPECT_EQ(label("cpuHistory", "chartValue"), "42%");

    // A new point reaches the card at its next minute's reading.
    append(1, 12, 55, 60.0);
    append(0, 13, 56);
    host.mainQueue.advance(60);
    EXPECT_EQ(charts(), (QStringList{"cpuHistory", "memoryHistory", "temperatureHistory"}));
    // The last row has no temperature: that chart shows no value until one is pointed at.
    EXPECT_EQ(label("temperatureHistory", "chartValue"), "");
    // Over the four rows 10, 41.5, 12 and 13, the newest gives the current value and 41.5 rounds
    // up to 42.
    EXPECT_EQ(card.findChild<HistoryChartView*>("cpuHistory")->accessibleDescription(),
              "Now 13%, lowest 10%, highest 42%");

    // Pointing at a time between rows picks the nearer row in every chart; halfway, the earlier.
    card.setHovered(Date::fromSecondsSince1970(now - 60 - 20));
    // 80 s ago lies 20 s from the row of one minute ago and 40 s from that of two, so 12 and 60
    // degrees win over 41.5.
    EXPECT_EQ(label("cpuHistory", "chartValue"), "12%");
    EXPECT_EQ(label("temperatureHistory", "chartValue"), "60°C");
    EXPECT_FALSE(label("memoryHistory", "chartTime").isEmpty());
    card.setHovered(Date::fromSecondsSince1970(now - 30));
    EXPECT_EQ(label("cpuHistory", "chartValue"), "12%");
    // A hovered row without a temperature shows the last row's, which has none either.
    card.setHovered(Date::fromSecondsSince1970(now));
    EXPECT_EQ(label("temperatureHistory", "chartValue"), "");
    card.setHovered(std::nullopt);
    EXPECT_EQ(label("cpuHistory", "chartValue"), "13%");
    EXPECT_TRUE(label("cpuHistory", "chartTime").isEmpty());
}

TEST_F(SystemHistoryCardTest, TheDaySpanReloadsAtOnceAndOnlyWhileShown) {
    append(120, 70, 20); // two hours ago: outside the hour
    card.show();
    EXPECT_TRUE(charts().isEmpty());
    card.findChild<QPushButton*>("historyDay")->click();
    EXPECT_EQ(card.span(), SystemHistoryCard::Span::day);
    EXPECT_EQ(label("cpuHistory", "chartValue"), "70%");

    // The new row is stored while the card is hidden. Two minutes on the queue leave the old 70%
    // in place, and showing the card reads again at once.
    card.hide();
    append(1, 5, 5);
    host.mainQueue.advance(120);
    EXPECT_EQ(label("cpuHistory", "chartValue"), "70%") << "no reading while hidden";
    card.show();
    EXPECT_EQ(label("cpuHistory", "chartValue"), "5%");
}

TEST(HistoryChartViewTest, SummaryReadsTheRoundedFiguresOrNoData) {
    EXPECT_EQ(HistoryChartView::summary({}, "%"), "No data");
    EXPECT_EQ(HistoryChartView::summary({3.2, 96.7, 41.5}, "%"), "Now 42%, lowest 3%, highest 97%");
    EXPECT_EQ(HistoryChartView::summary({50}, "°C"), "Now 50°C, lowest 50°C, highest 50°C");
}

} // namespace
} // namespace corvella
