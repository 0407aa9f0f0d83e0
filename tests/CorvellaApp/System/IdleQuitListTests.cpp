/*
 * Checks the editor for idle quit rules, a map from application identifier to minutes. The list
 * keeps to two callbacks: one reads the fixture's `rules`, the other receives the whole changed
 * map, which the fixture stores while counting the write. Tests find the widgets by object name,
 * operate them as a user would, and compare the rules, the rows' texts and the number of writes.
 * Redraws leave old rows to deferred deletion, so rows are fetched anew through rows() after a
 * change.
 */
#include "CorvellaApp/System/IdleQuitList.h"
#include "CorvellaApp/Widgets/ApplicationChooser.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace corvella {
namespace {

using Rules = IdleQuitList::Rules;

// An editor bound to rules of its own, on a desktop with a few installed applications.
class IdleQuitListTest : public ::testing::Test {
protected:
    // The work is done here and not in a constructor because ASSERT_TRUE returns from the
    // function, which a constructor does not allow.
    void SetUp() override {
        const std::filesystem::path picture = test::hostDirectory().file("mail.png");
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::darkBlue);
        ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
        // Identifiers and names are chosen to sort differently, and Mail has a real picture to
        // load. Set before makeList(), so the list finds the names on its first drawing.
        test::simulatedHost().workspace.installed = {
            {"org.example.Mail", "Mail", picture.string()},
            {"com.example.Zeta", "Zeta", ""},
            {"com.example.alpha", "Alpha", ""},
            {"com.apple.finder", "Files", ""},
            {"com.morvantelsie.corvella", "Corvella", ""},
            {"org.example.Viewer", "Viewer", ""},
        };
    }
    ~IdleQuitListTest() override {
        // The list goes first, while the rules its callbacks use still exist. The deferred
        // deletions are then carried out by hand, since no event loop runs here to do so.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    IdleQuitList& makeList() {
        // The callbacks hold `this`, so each reading sees the fixture's present rules, including
        // those a test assigned directly. Such an assignment does not redraw the list; that takes
        // reload().
        view = std::make_unique<IdleQuitList>(test::simulatedHost().workspace, [this] { return rules; },
                                              [this](const Rules& changed) {
                                                  rules = changed;
                                                  ++writes;
                                              });
        // Child widgets report isVisible() as false until their window is shown, and both the add
        // button check and openChooser() depend on it.
        view->show();
        return *view;
    }

    // The rows shown now (rows replaced by a redraw go on the next turn).
    QList<QWidget*> rows() const {
        // Without this the replaced rows would still be children of the list, and findChildren
        // would return them beside the new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view->findChildren<QWidget*>(QStringLiteral("idleQuitRow"));
    }
    QStringList identifiers() const {
        QStringList ids;
        for (QWidget* row : rows())
            ids.append(row->property("identifier").toString());
        return ids;
    }
    // Like picker(), gives null when the row has no such child.
    static QLabel* label(QWidget* row) { return row->findChild<QLabel*>(QStringLiteral("idleQuitAppLabel")); }
    static QComboBox* picker(QWidget* row) {
        return row->findChild<QComboBox*>(QStringLiteral("idleQuitPicker"));
    }

    ApplicationChooser* openChooser() {
        view->findChild<QPushButton*>(QStringLiteral("idleQuitAddButton"))->click();
        // A chooser closed earlier may still be a child of the list, so the visible one is taken.
        // Null means that the click opened none.
        for (auto* chooser : view->findChildren<ApplicationChooser*>(QStringLiteral("idleQuitChooser"))) {
            if (chooser->isVisible())
                return chooser;
        }
        return nullptr;
    }

    Rules rules;
    int writes = 0;
    std::unique_ptr<IdleQuitList> view;
};

TEST_F(IdleQuitListTest, RowsFollowTheIdentifiersAndNameTheInstalledApps) {
    makeList();
    EXPECT_TRUE(rows().isEmpty()) << "no rules: only the add button";
    EXPECT_TRUE(view->findChild<QPushButton*>(QStringLiteral("idleQuitAddButton"))->isVisible());

    // Com.example.Zeta comes before com.example.alpha because upper case letters sort below lower
    // case ones; by name, Alpha would come first. The last identifier is not among the installed
    // applications.
    rules = {{"com.example.alpha", 30},
             {"org.example.Mail", 15},
             {"com.example.Zeta", 60},
             {"org.example.Removed", 120}};
    view->reload();
    EXPECT_EQ(identifiers(), (QStringList{"com.example.Zeta", "com.example.alpha", "org.example.Mail",
                                          "org.example.Removed"}))
        << "by identifier, upper case first, whatever the names";
    const QList<QWidget*> shown = rows();
    EXPECT_EQ(label(shown[0])->text(), "Zeta");
    EXPECT_EQ(label(shown[2])->text(), "Mail");
    EXPECT_NE(shown[2]->findChild<QLabel*>(QStringLiteral("idleQuitAppIcon")), nullptr);
    EXPECT_EQ(label(shown[3])->text(), "org.example.Removed") << "an uninstalled app keeps its row";
    auto* note = shown[3]->findChild<QLabel*>(QStringLiteral("notInstalledNote"));
    ASSERT_NE(note, nullptr) << "and says it is not installed";
    EXPECT_EQ(note->text(), "not installed");
    EXPECT_EQ(shown[2]->findChild<QLabel*>(QStringLiteral("notInstalledNote")), nullptr);
    // Minutes are shown in the largest whole unit: 30 stays in minutes, while 120 reads as 2
    // hours.
    EXPECT_EQ(picker(shown[1])->currentText(), "30 minutes unused");
    EXPECT_EQ(picker(shown[3])->currentText(), "2 hours unused");
    EXPECT_EQ(picker(shown[3])->accessibleName(), "Quit after");
    EXPECT_EQ(writes, 0) << "drawing writes nothing";
}

TEST_F(IdleQuitListTest, AnotherLanguageRenamesTheButtonAndTheLengthsAndKeepsTheRules) {
    rules = {{"org.example.Mail", 60}};
    makeList();
    test::ScopedInterfaceLanguage language;
    // Switched while the list is on screen and without a reload(), so the list itself has to take
    // up the new texts.
    language.use("vi");
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("idleQuitAddButton"))->text(),
              QString::fromUtf8("Thêm ứng dụng…"));
    EXPECT_EQ(picker(rows().front())->currentText(), QString::fromUtf8("1 giờ không dùng"));
    EXPECT_EQ(writes, 0);
}

TEST_F(IdleQuitListTest, ThePickerOffersTheFiveLengthsAndStoresTheChosenOne) {
    // The picker offers 15, 30, 60, 120 and 240 minutes, so 45 matches none of them.
    rules = {{"org.example.Mail", 45}};
    makeList();
    QComboBox* box = picker(rows().front());
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries.append(box->itemText(i));
    EXPECT_EQ(entries, (QStringList{"15 minutes unused", "30 minutes unused", "1 hour unused",
                                    "2 hours unused", "4 hours unused"}));
    // A length not offered selects no entry, reads as the longest, and is kept until one is picked.
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->placeholderText(), "4 hours unused");
    EXPECT_EQ(rules.at("org.example.Mail"), 45);

    box->setCurrentIndex(3);
    // A QComboBox emits activated() when a user picks an entry, not on setCurrentIndex(), so the
    // test emits it. Entry 3 is 2 hours, stored as 120.
    box->activated(3);
    EXPECT_EQ(rules, (Rules{{"org.example.Mail", 120}}));
    // The row is looked up again, as storing a rule may have redrawn the list and replaced the
    // picker held in `box`.
    EXPECT_EQ(picker(rows().front())->currentText(), "2 hours unused");
}

TEST_F(IdleQuitListTest, RemovingTheLastRuleLeavesOnlyTheButton) {
    rules = {{"org.example.Mail", 15}, {"org.example.Viewer", 60}};
    makeList();
    // Rows follow the identifiers, so the front one is Mail and Viewer remains.
    rows().front()->findChild<QToolButton*>(QStringLiteral("idleQuitRemoveButton"))->click();
    EXPECT_EQ(rules, (Rules{{"org.example.Viewer", 60}}));
    // Fetched after the first removal, because a button found earlier could belong to a row that
    // has since been deleted.
    QToolButton* remove = rows().front()->findChild<QToolButton*>(QStringLiteral("idleQuitRemoveButton"));
    EXPECT_EQ(remove->accessibleName(), "Remove");
    remove->click();
    EXPECT_TRUE(rules.empty());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(IdleQuitListTest, AddingGivesEachNewAppAnHourOneWriteAtATime) {
    rules = {{"org.example.Mail", 120}};
    makeList();
    ApplicationChooser* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    auto* items = chooser->findChild<QListWidget*>(QStringLiteral("applicationChooserList"));
    // Everything the chooser offers is selected, so what is missing from the rules afterwards was
    // either not offered or not accepted.
    for (int row = 0; row < items->count(); ++row)
        items->item(row)->setSelected(true);
    chooser->findChild<QPushButton*>(QStringLiteral("applicationChooserAdd"))->click();

    EXPECT_EQ(rules, (Rules{{"com.example.Zeta", 60},
                            {"com.example.alpha", 60},
                            {"org.example.Mail", 120},
                            {"org.example.Viewer", 60}}))
        << "the file manager and this program are never added; an existing rule keeps its time";
    // One write each for Zeta, Alpha and Viewer. Mail already had its rule and causes none.
    EXPECT_EQ(writes, 3);
    for (QWidget* row : rows()) {
        if (row->property("identifier").toString() != "org.example.Mail") {
            EXPECT_EQ(picker(row)->currentText(), "1 hour unused");
        }
    }

    // Two copies of one app add one rule; a cancelled chooser adds nothing.
    rules = {};
    // The rules were emptied just above without a reload(). Adding still starts from the empty
    // map, because the list asks its callback instead of relying on the rows it shows.
    view->addApplications({"org.example.Viewer", "org.example.Viewer"});
    EXPECT_EQ(rules, (Rules{{"org.example.Viewer", 60}}));
    chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    // Closing by reject() must leave the rules as they are, with Viewer alone.
    chooser->reject();
    EXPECT_EQ(rules, (Rules{{"org.example.Viewer", 60}}));
}

} // namespace
} // namespace corvella
