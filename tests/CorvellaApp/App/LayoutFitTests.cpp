// Every page of the main window, every tab of the Cleanup page and every tab of the menu-bar panel,
// laid out at the smallest size they get, in English and in Vietnamese: each text must fit the box
// it is drawn in, and no widget may run past its parent's edge.
#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopSection.h"
#include "CorvellaApp/App/ContentView.h"
#include "CorvellaApp/App/MainWindow.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsModel.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsService.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsTab.h"
#include "CorvellaApp/Cleanup/CleanupView.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallTab.h"
#include "CorvellaApp/Clipboard/ClipboardSettingsView.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/Dock/DockWindowsView.h"
#include "CorvellaApp/DropZone/DropZoneSection.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/CleanupTab.h"
#include "CorvellaApp/MenuBar/MenuBarPanelContent.h"
#include "CorvellaApp/MenuBar/MenuBarPanelView.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/MenuBar/OverviewTab.h"
#include "CorvellaApp/MenuBar/SystemTab.h"
#include "CorvellaApp/MenuBar/ToolsTab.h"
#include "CorvellaApp/Settings/SettingsView.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/AppUpdater.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/System/HistoryChartView.h"
#include "CorvellaApp/System/LoginItemManager.h"
#include "CorvellaApp/System/SystemView.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Tools/ToolsView.h"
#include "CorvellaApp/Widgets/ElidedLabel.h"
#include "CorvellaCore/System/SystemHistoryStore.h"
#include "Host/Simulated/SimulatedLaunchJobs.h"
#include "Host/Simulated/SimulatedServiceManager.h"
#include "tests/CorvellaApp/AlwaysOnTop/FakeWindowStreams.h"
#include "tests/CorvellaApp/Cleanup/CleanupModelFixture.h"
#include "tests/CorvellaApp/Clipboard/ClipboardStoreFixture.h"
#include "tests/CorvellaApp/DropZone/DropZoneTestSupport.h"
#include "tests/support/AppRig.h"
#include "tests/support/PropertyListFiles.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/ScriptedProcessList.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/SimulatedServices.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace corvella {
namespace {

namespace fs = std::filesystem;

// What a text needs beyond its box before it counts as cut: rounding of fractional advances.
constexpr int slack = 1;

// Names a widget in an offence by class, object name and text. Line breaks become spaces and a
// long text is cut, so that an offence stays on one line of the report.
QString describe(const QWidget* widget, const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The limit applies to the text before the dots: 70 characters are shown whole, while 71
    // become the first 70 plus three dots.
    if (shown.size() > 70)
        shown = shown.left(70) + QStringLiteral("...");
    return QStringLiteral("%1 '%2' \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), shown);
}

// A row of an item view is a child of the view's viewport, so the view is its grandparent. The
// comparison with viewport() keeps out the view's other grandchildren, such as a scroll bar inside
// its container.
bool isListRow(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    const auto* view = parent ? qobject_cast<const QAbstractItemView*>(parent->parentWidget()) : nullptr;
    return view && view->viewport() == parent;
}

// The same test for scroll areas of any kind. Item views are scroll areas too, so this is also
// true of list rows; checkEdges() has to ask isListRow() first or rows would be taken for page
// content.
bool isScrollContent(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

// Collects every text that does not fit and every widget that runs past its parent, under one place.
class FitCheck {
public:
    // Pending layout requests and resizes are handled first, since the checks read geometry as it
    // stands. The place is kept for the offences found during this walk; the offences themselves
    // add up over successive calls.
    void check(QWidget* root, const QString& place) {
        QApplication::processEvents();
        place_ = place;
        // The root is its own reference: visit() skips the visibility, edge and clearance tests
        // for it and starts those with its children, while its own text, if it has one, is still
        // checked.
        visit(root, root);
    }

    // Grows over the whole test and is read once at the end. The fixture adds its own entry here
    // when the smallest window has an unexpected size.
    std::vector<std::string> offences;
    // Where set, buttons keep clear of the panel's edges and their texts of their frames.
    bool buttonsKeepClear = false;

private:
    void offence(const QWidget* widget, const QString& text, const QString& what) {
        offences.push_back(QStringLiteral("%1: %2 %3").arg(place_, describe(widget, text), what).toStdString());
    }

    // Walks the tree depth first. A hidden widget ends its branch, so pages and tabs that are not
    // current are left out; they have to be made current and checked in a call of their own.
    void visit(QWidget* widget, QWidget* root) {
        // Visibility is asked relative to the root, so the answer does not depend on whether the
        // root itself is on the screen.
        if (widget != root && !widget->isVisibleTo(root))
            return;
        // A child that is a window of its own is placed in screen coordinates, so comparing its
        // geometry with the parent's rectangle would mean nothing.
        if (widget != root && !widget->isWindow()) {
            checkEdges(widget);
            if (auto* button = qobject_cast<QAbstractButton*>(widget); button && buttonsKeepClear)
                checkClearance(button, root);
        }
        if (auto* label = qobject_cast<QLabel*>(widget))
            checkLabel(label);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            checkButton(button);
        if (auto* chart = qobject_cast<HistoryChartView*>(widget))
            checkChart(chart);
        // The rows of lists and tables draw their own texts, elided by their delegates; a row made of
        // widgets is checked as any other.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            // The rows are children of the viewport, not of the view, so they are fetched from
            // there. Each goes through visit() again, which tests its edges by the rule for list
            // rows and then descends into it.
            for (QWidget* row : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!row->isWindow())
                    visit(row, root);
            // Leaving here keeps the walk out of the view's other children, such as headers and
            // scroll bars.
            return;
        }
        // The bar itself has had its edges tested above; the tabs are painted by the bar and are
        // not child widgets, so there is nothing below it that stands for a tab's text.
        if (qobject_cast<QTabBar*>(widget))
            return;
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                visit(child, root);
    }

    // Picks one of three rules by where the widget sits: a list row, the content of a scroll area,
    // or a plain child. The first two return early, because they may rightly be taller than the
    // viewport and lie partly outside it.
    void checkEdges(const QWidget* widget) {
        const QWidget* parent = widget->parentWidget();
        if (isListRow(widget)) {
            // A list scrolls down through its rows; a row wider than the list is cut at its edge.
            if (widget->geometry().right() + 1 > parent->width() + slack)
                offence(widget, {}, QStringLiteral("runs past its list: right edge %1 of %2")
                                        .arg(widget->geometry().right() + 1)
                                        .arg(parent->width()));
            return;
        }
        if (isScrollContent(widget)) {
            // A page may scroll down, never sideways.
            const auto* area = qobject_cast<const QScrollArea*>(parent->parentWidget());
            if (area && widget->width() > parent->width() + slack)
                offence(widget, {}, QStringLiteral("is %1 px wide in a scroll area %2 px wide")
                                        .arg(widget->width())
                                        .arg(parent->width()));
            return;
        }
        // The parent's rectangle grown by the slack on all four sides. In a parent of 200 x 100, a
        // child may begin at -1 and end at 201 across, and begin at -1 and end at 101 down.
        const QRect inner = parent->rect().adjusted(-slack, -slack, slack, slack);
        if (!inner.contains(widget->geometry()))
            offence(widget, {}, QStringLiteral("runs past its parent '%1': right edge %2 of %3, bottom %4 of %5")
                                    .arg(parent->objectName())
                                    .arg(widget->geometry().right() + 1)
                                    .arg(parent->width())
                                    .arg(widget->geometry().bottom() + 1)
                                    .arg(parent->height()));
    }

    // A button keeps clear of the panel's sides and of the scroll bar beside it, and a framed push
    // button's text keeps clear of its frame.
    void checkClearance(const QAbstractButton* button, const QWidget* root) {
        // Measures the button in the coordinates of the widget named by edges, which must be an
        // ancestor of the button for mapTo() to work. The left side is tested on request, since a
        // scroll bar is taken to lie on the right.
        const auto clearOf = [&](const QWidget* edges, const char* what, bool left) {
            const QRect frame(button->mapTo(edges, QPoint(0, 0)), button->size());
            const int fromLeft = frame.left();
            // In a panel 320 px wide, a button at x 12 with a width of 304 has its last pixel at
            // 315, which leaves 320 - 315 - 1 = 4 px and passes. One pixel wider leaves 3 and is
            // reported.
            const int fromRight = edges->width() - frame.right() - 1;
            if ((left && fromLeft < edgeClearance) || fromRight < edgeClearance)
                offence(button, button->text(),
                        QStringLiteral("lies %1 px from the left and %2 px from the right of %3")
                            .arg(fromLeft)
                            .arg(fromRight)
                            .arg(QLatin1String(what)));
        };
        clearOf(root, "the panel", true);
        // Climbs from the button to the nearest viewport around it and stops there, whether or not
        // its bar shows. A button outside any scroll area reaches the root and gets no second
        // test.
        for (const QWidget* above = button->parentWidget(); above && above != root; above = above->parentWidget()) {
            const auto* area = qobject_cast<const QAbstractScrollArea*>(above->parentWidget());
            if (area && area->viewport() == above) {
                // The viewport ends where the bar begins, so the distance to the viewport's right
                // edge is the distance to the bar. With the bar hidden, the test against the panel
                // is enough.
                if (area->verticalScrollBar()->isVisible())
                    clearOf(above, "its scroll bar", false);
                break;
            }
        }
        // A flat button draws no frame to keep clear of, and one without text has nothing to
        // measure.
        const auto* push = qobject_cast<const QPushButton*>(button);
        if (!push || push->isFlat() || push->text().isEmpty())
            return;
        // With TextShowMnemonic, the ampersand that marks a shortcut letter takes no width, as on
        // the drawn button. An icon adds its width and a gap of 4 px, the same sum that
        // checkButton() uses.
        int content = push->fontMetrics().size(Qt::TextShowMnemonic, push->text()).width();
        if (!push->icon().isNull())
            content += push->iconSize().width() + 4;
        // Both sides are tested together: a text of 60 px needs a button of at least 72. At 71 the
        // button is reported as leaving (71 - 60) / 2 = 5 px, rounded down.
        if (push->width() - content < 2 * textClearance)
            offence(button, push->text(),
                    QStringLiteral("leaves its text %1 px from its frame").arg((push->width() - content) / 2));
    }

    // Of a button from the panel's sides and from a scroll bar.
    static constexpr int edgeClearance = 4;
    // Of a push button's text from its sides, the frame included.
    static constexpr int textClearance = 6;

    // Works out the size the text would take if nothing limited it, or at the label's width if it
    // wraps, and compares that with the room inside the label.
    void checkLabel(const QLabel* label) {
        QString text = label->text();
        // An elided label draws a shortened text. Measuring its full text would report a misfit
        // where the label has already dealt with one.
        if (const auto* elided = qobject_cast<const ElidedLabel*>(label))
            text = elided->shownText();
        // A label that shows a picture, or nothing yet, has an empty text and needs no room for
        // it.
        if (text.isEmpty())
            return;
        const int margin = label->margin();
        // contentsRect() already leaves out the frame and the contents margins, but not QLabel's
        // own margin, which is taken off here on each side: with a margin of 4, contents 200 px
        // wide leave 192 for the text.
        const QRect box = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        // In AutoText a label decides by the look of its text whether it is HTML, by the same
        // Qt::mightBeRichText(). Measured as plain text, the tags would count towards the width.
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QSize needed;
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            // A document brings a margin of its own by default, which would be added to the needed
            // size on both sides.
            document.setDocumentMargin(0);
            document.setHtml(text);
            // The line width is set for wrapping labels alone. Without it the document does not
            // break lines by itself, and idealWidth() gives the full length of the longest one.
            if (label->wordWrap())
                document.setTextWidth(box.width());
            // Document sizes are fractional, and rounding down could hide a cut pixel, so both are
            // rounded up.
            needed = QSize(static_cast<int>(std::ceil(document.idealWidth())),
                           static_cast<int>(std::ceil(document.size().height())));
        } else {
            const int flags = static_cast<int>(label->alignment()) | Qt::TextExpandTabs |
                              (label->wordWrap() ? Qt::TextWordWrap : 0);
            // A wrapping label gets its real width, so too much text shows as too much height, or
            // as too much width where a single word is longer than the line. Other labels get a
            // practically endless line. The height is unbounded in both cases, so that it can be
            // measured.
            const int room = label->wordWrap() ? box.width() : 1'000'000;
            needed = label->fontMetrics().boundingRect(QRect(0, 0, room, 1'000'000), flags, text).size();
        }
        // One entry per label at most: where both directions are short, the width is the one
        // reported.
        if (needed.width() > box.width() + slack)
            offence(label, text, QStringLiteral("needs %1 px wide, has %2").arg(needed.width()).arg(box.width()));
        else if (needed.height() > box.height() + slack)
            offence(label, text, QStringLiteral("needs %1 px high, has %2").arg(needed.height()).arg(box.height()));
    }

    // What a button needs beside its text depends on its kind, so each kind has its own way to
    // find the least width. Only the width is tested here; a button's height is covered as far as
    // it runs past its parent.
    void checkButton(QAbstractButton* button) {
        const QString text = button->text();
        if (text.isEmpty())
            return;
        int needed = 0;
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            // The text of an icon-only tool button is not drawn on it, so its length does not
            // matter.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            // For tool buttons, check boxes and radio buttons the size hint already counts the
            // icon or indicator and its spacing along with the text.
            needed = tool->sizeHint().width();
        } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            needed = button->sizeHint().width();
        } else if (auto* push = qobject_cast<QPushButton*>(button)) {
            // The text and icon with the style's margins, without the least width the style gives
            // every push button.
            QStyleOptionButton option;
            // The option carries the push button's state and the features that can change a
            // style's margins, such as being the default button. Text and icon are not set in it;
            // what they need enters through the content size below.
            option.initFrom(push);
            if (push->isDefault())
                option.features |= QStyleOptionButton::DefaultButton;
            if (push->autoDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isFlat())
                option.features |= QStyleOptionButton::Flat;
            const QFontMetrics metrics = push->fontMetrics();
            int content = metrics.size(Qt::TextShowMnemonic, text).width();
            if (!push->icon().isNull())
                content += push->iconSize().width() + 4;
            needed = push->style()
                         ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(content, metrics.height()), push)
                         .width();
        } else {
            // A button of our own says what it needs at least.
            needed = button->minimumSizeHint().width();
        }
        if (needed > button->width() + slack)
            offence(button, text, QStringLiteral("needs %1 px wide, has %2").arg(needed).arg(button->width()));
    }

    // The chart paints its axis labels itself, so there are no child widgets to visit. It is asked
    // for the texts and boxes instead, with the font it draws them in; the boxes are in the
    // chart's own coordinates.
    void checkChart(const HistoryChartView* chart) {
        const std::vector<HistoryChartView::AxisLabel> labels = chart->axisLabels();
        const QFontMetricsF metrics(chart->axisFont());
        const QRectF bounds = QRectF(chart->rect()).adjusted(-slack, -slack, slack, slack);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const HistoryChartView::AxisLabel& label = labels[i];
            const double width = metrics.horizontalAdvance(label.text);
            if (width > label.box.width() + slack)
                offence(chart, label.text,
                        QStringLiteral("axis label needs %1 px wide, has %2").arg(width).arg(label.box.width()));
            if (!bounds.contains(label.box))
                offence(chart, label.text, QStringLiteral("axis label runs past the chart"));
            // Starting at i + 1 reports a pair once and does not compare a label with itself:
            // three labels give the pairs 0-1, 0-2 and 1-2. Boxes that merely touch do not
            // intersect.
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                if (label.box.intersects(labels[j].box))
                    offence(chart, label.text + QStringLiteral(" / ") + labels[j].text,
                            QStringLiteral("axis labels overlap"));
        }
    }

    QString place_;
};

// One offence to a line, and an empty string where there are none.
std::string report(const std::vector<std::string>& offences) {
    std::string all;
    for (const std::string& offence : offences)
        all += offence + "\n";
    return all;
}

// Every page and panel tab over models of the test's own on the simulated host, with content that
// makes them show their long texts: rows of applications, processes, background items and a day of
// history.
class LayoutFitTest : public test::CleanupViewModelTest, protected test::AppRig {
protected:
    // Fills the simulated host first and builds the models over it afterwards. The views are made
    // later, in checkMainWindow() and checkPanel(), once for each round of font and language.
    LayoutFitTest() {
        // The history below is dated back from this same number of seconds. If one is changed
        // without the other, the samples no longer lie in the day before the clock's time.
        sim.clock.setNow(Date::fromSecondsSince1970(1'800'000'000));
        sim.accessibility.trusted = true;
        sim.screenCapture.granted = true;
        // The longer of the switcher's two shortcuts, as the panel's toggle names it.
        settingsModel.update([](AppSettings& settings) { settings.switcherShortcut = SwitcherShortcut::optionTab; });
        permissions.refresh();

        ClipboardStore::Dependencies clipboardDependencies = test::clipboardStoreDependencies(sim);
        // The clipboard, the colour picker and the history are all given the fixture's one
        // database queue in place of separate ones.
        clipboardDependencies.dbQueue = queue;
        clipboard = std::make_unique<ClipboardStore>(settingsModel, std::move(clipboardDependencies));
        clipboard->start();

        keepAwake = test::makeKeepAwake(sim, settingsModel);
        keepAwake->start();

        ColorPickerController::Dependencies colorDependencies{
            .sampler = sim.screenColorSampler, .mainQueue = sim.mainQueue, .log = sim.log};
        colorDependencies.dbQueue = queue;
        // Takes the text and drops it, so that nothing is copied from here.
        colorDependencies.copyText = [](const std::string&) {};
        colorPicker = std::make_unique<ColorPickerController>(std::move(colorDependencies));

        // Applications with long names, running and using the processor.
        const std::vector<std::string> names = {"Visual Studio Code Insiders Edition", "Firefox Developer Edition",
                                                "LibreOffice Impress"};
        for (std::size_t n = 0; n < names.size(); ++n) {
            // The process list gets the identifier the workspace gave out at launch, so both speak
            // of the same program. The listed names are short ones such as "process0"; the long
            // name is in the workspace.
            const auto app = sim.workspace.launch("org.example.App" + std::to_string(n), names[n]);
            processes->listing.push_back({static_cast<std::int32_t>(app.processIdentifier),
                                          "process" + std::to_string(n), 40.0 - static_cast<double>(n), 900});
        }
        // A process with no application behind it, so its long text has to come from the process
        // name itself. Its 55 puts it above the 40, 39 and 38 of the applications.
        processes->listing.push_back({9000, "a-background-indexing-service-with-a-long-name", 55, 2048});
        SystemHistoryStore history{queue};
        // Counts down from 1440 to 5 in steps of 5, which gives 288 samples in order of time, from
        // a day ago to five minutes ago. The oldest one holds 30, 55 and 48, and the three values
        // stay within 30 to 65, 55 to 70 and 48 to 58.
        for (int minute = 24 * 60; minute > 0; minute -= 5)
            history.append({Date::fromSecondsSince1970(1'800'000'000 - minute * 60.0), 30.0 + minute % 40,
                            55.0 + minute % 20, 48.0 + minute % 15});

        // Installed applications with long names and what they keep in the home folder, and files
        // left by applications that are gone.
        const struct {
            // The bundle's folder name under Applications, kept short; reviewedApp below names one
            // of them by its path.
            const char* file;
            // Written as the bundle identifier and also used as the folder name under .config and
            // .cache, which is what links those files to the application.
            const char* id;
            // The long text that is put to the test, apart from one short name for contrast.
            const char* name;
        } installed[] = {
            {"Editor.app", "com.example.editor", "Visual Studio Code Insiders Edition for Developers"},
            {"Photos.app", "org.example.photos", "Darktable Photography Workflow and Raw Developer"},
            {"Notes.app", "net.example.notes", "Notes"},
        };
        for (const auto& app : installed) {
            const auto bundle = test::makeBundle(home() / "Applications", app.file,
                                                 PropertyValue::Dictionary{{"CFBundleIdentifier", app.id},
                                                                           {"CFBundleName", app.name},
                                                                           {"CFBundleShortVersionString", "2024.11.30"}});
            // temp.write() is given a path relative to the temporary folder, while the bundle's
            // path is not, hence the conversion.
            temp.write(std::filesystem::relative(bundle / "Contents/MacOS/main", temp.path()).string(),
                       std::string(90'000, 'x'));
            make(std::string(".config/") + app.id + "/settings-of-the-application-with-a-long-name.json", 5000);
            make(std::string(".cache/") + app.id + "/thumbnails-of-every-picture-ever-opened/0001.png", 70'000);
        }
        // checkUninstallFaces() reviews this application, so the path must stay that of a bundle
        // made in the loop above.
        reviewedApp = (home() / "Applications/Editor.app").string();
        // These two folders bear identifiers that none of the three bundles has. They are what
        // findOrphans() is expected to turn up later.
        make(".local/share/com.example.an-application-removed-long-ago-with-a-long-name/data", 9000);
        make(".config/org.example.AnotherRemovedApplicationWithAVeryLongName/settings.ini", 3000);

        cleanup = model({location("Caches", ".cache"), trashLocation()});
        // Has to follow the loop that makes the bundles, because two of the items are written into
        // Editor.app and name its program.
        writeBackgroundItems();
        sim.mainQueue.runUntilIdle();
    }

    // Background items of every kind, with long titles: agents and daemons, the session's service
    // units and autostart entries, running, switched off, of unknown state and with their program gone.
    void writeBackgroundItems() {
        // One program that exists and one path where no file is written. The second is also
        // reported to the simulated jobs as gone, and items of both sorts are made from here on.
        const auto program = temp.write("bin/tool", "x").string();
        const auto gone = (temp.path() / "opt/a-removed-application/libexec/its-background-helper-program").string();
        jobs.setGone(gone);
        const auto agent = [](const fs::path& path, const std::string& label, const std::string& run) {
            test::writePlist(path, PropertyValue::Dictionary{{"Label", label}, {"Program", run}});
        };
        // The folder decides the kind of an item. expectEveryKindOfBackgroundItem() wants ten
        // kinds, so taking away the last file of a kind here makes it fail.
        agent(home() / "Library/LaunchAgents/a.plist", "org.example.a-very-long-background-agent-label", program);
        agent(home() / "Library/LaunchAgents/b.plist", "org.example.an-agent-whose-program-was-removed", gone);
        agent(root() / "Library/LaunchAgents/c.plist", "com.example.an-agent-for-every-user-of-the-machine", program);
        agent(root() / "Library/LaunchDaemons/d.plist", "com.example.a-daemon-of-the-whole-system-running", program);
        const auto contents = home() / "Applications/Editor.app/Contents";
        agent(contents / "Library/LaunchAgents/e.plist", "com.example.editor.update-checking-helper-agent",
              (contents / "MacOS/main").string());
        agent(contents / "Library/LaunchDaemons/f.plist", "com.example.editor.privileged-installation-helper",
              (contents / "MacOS/main").string());
        // The answers repeat labels written above and give them process identifiers: 4201 for the
        // agent in e.plist, 4202 and 4203 for the daemons in f.plist and d.plist. The labels of
        // a.plist, b.plist and c.plist appear in neither answer. A label changed in one place must
        // be changed in the other.
        jobs.script({"print", "gui/501"}, {0, "services = {\n\t4201\t0\tcom.example.editor.update-checking-helper-agent\n}\n"});
        jobs.script({"print", "system"},
                    {0, "services = {\n\t4202\t0\tcom.example.editor.privileged-installation-helper\n"
                        "\t4203\t0\tcom.example.a-daemon-of-the-whole-system-running\n}\n"});
        // 4203 is the identifier that the answer for "system" gives to the daemon in d.plist. The
        // figure is 700 times 1'048'576; 4201 and 4202 get none.
        jobs.setFootprint(4203, 734'003'200);

        // Writes a minimal systemd unit. The description is the long text to be shown, and
        // ExecStart names the program, which for gone.service is the path without a file.
        const auto unit = [this](const fs::path& path, const std::string& description, const std::string& run) {
            temp.write(fs::relative(path, temp.path()).string(),
                       "[Unit]\nDescription=" + description + "\n[Service]\nExecStart=" + run +
                           " --with-a-long-option\n[Install]\nWantedBy=default.target\n");
        };
        // The unit and autostart folders used from here on must be the same ones that session()
        // hands to the service, or their items would not be found.
        unit(configHome() / "systemd/user/sync.service",
             "Synchronise the documents folder with the office file server every few minutes", program);
        unit(configHome() / "systemd/user/gone.service", "A service of an application that was removed long ago", gone);
        unit(temp.path() / "usr/lib/systemd/user/indexer.service",
             "Index the files of every user's home folder for the desktop's search", program);
        unit(temp.path() / "etc/systemd/system/backup.service",
             "Back up the whole machine to the network storage every night", program);
        const auto entry = [this](const fs::path& path, const std::string& name, const std::string& run) {
            temp.write(fs::relative(path, temp.path()).string(),
                       "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + run + " --minimised\n");
        };
        entry(configHome() / "autostart/chat.desktop", "Chat with the whole team from the moment you log in",
              program);
        entry(temp.path() / "etc/xdg/autostart/tray.desktop",
              "Show the status of every printer of the office in the top bar", program);
        // Marks sync.service as running under 4301, the identifier that then gets a footprint. The
        // other units are not entered as running.
        manager.running["sync.service"] = 4301;
        jobs.setFootprint(4301, 52'428'800);
    }

    fs::path root() const { return temp.path() / "root"; }
    fs::path configHome() const { return temp.path() / "config"; }

    // Describes the simulated session to the background items service, with its folders inside the
    // temporary one. It runs while the members are being initialised, before
    // writeBackgroundItems() has written any file, so it may do no more than name paths and take
    // addresses.
    BackgroundItemsService::Session session() {
        BackgroundItemsService::Session made;
        made.manager = &manager;
        made.fileOperations = &sim.fileOperations;
        made.configHome = configHome().string();
        made.autostartFolders = {(temp.path() / "etc/xdg/autostart").string()};
        made.userUnitFolders = {(temp.path() / "usr/lib/systemd/user").string()};
        made.systemUnitFolders = {(temp.path() / "etc/systemd/system").string()};
        made.installedApps = [] { return AppRemoval::Index{}; };
        return made;
    }

    // The window and the panel go first because their pages hold references to the models.
    // Deletions put off with deleteLater() and tasks still queued are then run while those models
    // exist; left until later, they could reach members that are gone.
    ~LayoutFitTest() override {
        window.reset();
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sim.mainQueue.runUntilIdle();
    }

    // Builds the page the main window asks for, over the fixture's models in place of the
    // program's. The widget is returned without a parent.
    QWidget* makePage(SidebarSection section) {
        switch (section) {
        case SidebarSection::dockWindows:
            return new DockWindowsView(settingsModel, permissions, stageManager, sim.workspace, nullptr);
        case SidebarSection::clipboard:
            return new ClipboardSettingsView(*clipboard, &hotKeys, sim.mainQueue);
        case SidebarSection::tools: {
            auto* tools =
                new ToolsView({settingsModel, *colorPicker, permissions, &hotKeys, sim.mainQueue,
                               sim.workspace, ExtractSection::systemDefaults(test::extractServices())});
            tools->setIdleQuitAvailable(true);
            return tools;
        }
        case SidebarSection::system:
            return new SystemView(
                {systemModel, sim.clock, sim.mainQueue, sim.processSignals, sim.processTable, 4242, queue});
        case SidebarSection::cleanup:
            // The inner function makes two of the tabs, with this fixture's models, and answers
            // null for the others.
            return new CleanupView(*cleanup, home().string(),
                                   [this](CleanupView::Tab tab, CleanupViewModel& model, QWidget* parent) -> QWidget* {
                                       if (tab == CleanupView::Tab::backgroundItems)
                                           return new BackgroundItemsTab(
                                               {backgroundItems, sim.loginItems, sim.workspace, sim.pasteboard},
                                               parent);
                                       if (tab == CleanupView::Tab::uninstall)
                                           return new UninstallTab({model.uninstall(), &settingsModel,
                                                                    home().string(), [](const std::string&) {},
                                                                    &sim.workspace, &sim.mainQueue},
                                                                   parent);
                                       return nullptr;
                                   });
        case SidebarSection::settings:
            return new SettingsView(SettingsDependencies{
                settingsModel, menuBar, permissions, sim.userDefaults, sim.loginItems, loginItemManager, updater,
                &hotKeys, sim.mainQueue, sim.clock, QString::fromStdString(home().string()),
                [] { return std::vector<JunkTarget>{}; }, QLocale(QLocale::English, QLocale::UnitedStates), [] {},
                [] {}});
        }
        return nullptr;
    }

    // The panel's counterpart of makePage(). The tools tab alone receives closePanel; the
    // overview, system and cleanup tabs are given functions that do nothing.
    QWidget* makeTab(MenuBarTab tab, std::function<void()> closePanel) {
        const auto quit = [](std::int32_t, bool) {};
        switch (tab) {
        case MenuBarTab::overview:
            return new OverviewTab(systemModel, quit);
        case MenuBarTab::system:
            return new SystemTab(systemModel, quit, [] {});
        case MenuBarTab::cleanup:
            return new CleanupTab(cleanup->junk(), cleanup->report(), [] {});
        case MenuBarTab::tools:
            return new ToolsTab({.keepAwake = *keepAwake,
                                 .colorPicker = *colorPicker,
                                 .copyFormat = [] { return ColorFormat::hex; },
                                 .workspace = sim.workspace,
                                 .mainQueue = sim.mainQueue,
                                 .clock = sim.clock,
                                 .makePinSection = [this](const ToolsTab::ClosePanel&, QWidget* parent) -> QWidget* {
                                     return new AlwaysOnTopSection({.alwaysOnTop = alwaysOnTop,
                                                                    .permissions = permissions,
                                                                    .hotKeys = &hotKeys,
                                                                    .workspace = sim.workspace,
                                                                    .globalHotKeys = sim.globalHotKeys,
                                                                    .showToolsPage = {},
                                                                    .toggleWindowInFront = {}},
                                                                   parent);
                                 },
                                 .makeDropZoneSection = [this](const ToolsTab::ClosePanel& close,
                                                               QWidget* parent) -> QWidget* {
                                     return new DropZoneSection({.dropZone = *dropZone.controller,
                                                                 .hotKeys = &hotKeys,
                                                                 .globalHotKeys = sim.globalHotKeys},
                                                                close, parent);
                                 }},
                                std::move(closePanel));
        // No widget is made for the clipboard tab here and null is returned; the panel itself is
        // handed the clipboard store in checkPanel().
        case MenuBarTab::clipboard:
            break;
        }
        return nullptr;
    }

    // Settles the models' work and the layouts.
    void settle() {
        // A finished piece of work may post a result to the main queue, which changes a view,
        // which asks for a new layout and perhaps for more work. One pass could stop in the middle
        // of such a chain, so it is repeated.
        for (int round = 0; round < 3; ++round) {
            // The base class's function of the same name; without the qualifier this would call
            // itself without end.
            CleanupViewModelTest::settle();
            sim.mainQueue.runUntilIdle();
            QApplication::processEvents();
        }
    }

    // Takes the window through all sections at its smallest size, and within the cleanup page
    // through all its tabs. The argument serves as the beginning of each place name and carries
    // the font size as well as the language.
    void checkMainWindow(const QString& language) {
        window = std::make_unique<MainWindow>(navigation, MainWindow::Commands{},
                                              [this](SidebarSection section) { return makePage(section); });
        window->show();
        // Qt holds a window to its minimum size, so asking for one pixel gives the smallest the
        // user can reach.
        window->resize(1, 1); // as small as it goes
        settle();
        const QSize content = window->contentView()->size();
        // If the content came out larger than its stated minimum, the checks below would pass at a
        // size that is not the smallest. It is recorded with the misfits, so the pages are still
        // checked.
        if (content != QSize(ContentView::minimumWidth, ContentView::minimumHeight))
            fit.offences.push_back(QStringLiteral("%1: the smallest window's content is %2 x %3, not %4 x %5")
                                       .arg(language)
                                       .arg(content.width())
                                       .arg(content.height())
                                       .arg(ContentView::minimumWidth)
                                       .arg(ContentView::minimumHeight)
                                       .toStdString());
        for (const SidebarSection section : allSidebarSections) {
            navigation.setSidebarSelection(section);
            settle();
            const QString page = language + QStringLiteral(" ") + QString::fromStdString(toString(section));
            if (section != SidebarSection::cleanup) {
                fit.check(window.get(), page);
                continue;
            }
            auto* cleanupView = qobject_cast<CleanupView*>(window->contentView()->currentPage());
            // A failure leaves this function only. The caller goes on to the panel, and the window
            // stays until the next round replaces it or the fixture is destroyed.
            ASSERT_NE(cleanupView, nullptr);
            for (const CleanupView::Tab tab : CleanupViewRules::allTabs) {
                cleanupView->selectTab(tab);
                settle();
                const QString place = page + QStringLiteral(" › ") + QString::fromLatin1(CleanupViewRules::tabTitle(tab));
                fit.check(window.get(), place);
                if (tab == CleanupView::Tab::uninstall)
                    checkUninstallFaces(place);
                if (tab == CleanupView::Tab::backgroundItems)
                    expectEveryKindOfBackgroundItem(place);
            }
        }
        // The next round builds its window anew under its own font and language.
        window.reset();
    }

    // An empty or half-filled list would pass the fit check with nothing to measure, so the rows
    // must cover exactly these ten kinds. Several rows of one kind count once in the set, as with
    // a.plist and b.plist.
    void expectEveryKindOfBackgroundItem(const QString& place) {
        using Scope = LaunchItem::Scope;
        std::set<Scope> shown;
        for (const auto& row : backgroundItems.rows())
            shown.insert(row.item.scope);
        EXPECT_EQ(shown, (std::set<Scope>{Scope::userAgent, Scope::globalAgent, Scope::globalDaemon, Scope::appAgent,
                                          Scope::appDaemon, Scope::userUnit, Scope::globalUserUnit, Scope::systemUnit,
                                          Scope::userAutostart, Scope::globalAutostart}))
            << place.toStdString();
    }

    // The review of one application and the list of files left by removed ones, after the list of
    // installed applications.
    void checkUninstallFaces(const QString& place) {
        UninstallModel& uninstall = cleanup->uninstall();
        // The three bundles made in the constructor; the number has to follow that list.
        EXPECT_EQ(uninstall.installedApps().size(), 3u) << place.toStdString();
        uninstall.prepareUninstall(reviewedApp);
        settle();
        EXPECT_FALSE(uninstall.uninstallItems().empty()) << place.toStdString();
        fit.check(window.get(), place + QStringLiteral(" › review"));
        // The review is closed before the search for leftovers starts, so that the second check
        // sees the other list and not the review again.
        uninstall.clearUninstall();
        uninstall.findOrphans();
        settle();
        // No value and an empty list are different states of the optional, and both fail here:
        // either would leave no long file names to measure.
        EXPECT_TRUE(uninstall.orphanGroups() && !uninstall.orphanGroups()->empty()) << place.toStdString();
        fit.check(window.get(), place + QStringLiteral(" › leftovers"));
        // Takes the result away again, so that the tab is back at its list of applications for
        // what follows.
        uninstall.setOrphanGroups(std::nullopt);
        settle();
    }

    // Opens the panel with actions that do nothing and checks its tabs one after another. The
    // system model runs for that time alone, from start() before the first check to stop() after
    // the last.
    void checkPanel(const QString& language) {
        MenuBarPanelActions actions;
        actions.closePanel = [] {};
        actions.showMainWindow = [] {};
        actions.showSettings = [] {};
        actions.checkForUpdates = [] {};
        actions.quit = [] {};
        panel = std::make_unique<MenuBarPanelView>(
            MenuBarPanelModels{menuBar, panelNavigation, settingsModel, permissions, stageManager, *clipboard,
                               *keepAwake},
            std::move(actions),
            [this](MenuBarTab tab, std::function<void()> close) { return makeTab(tab, std::move(close)); });
        panel->show();
        systemModel.start();
        settle();
        // In the small panel a button whose frame meets its parent's edge looks cut off.
        fit.buttonsKeepClear = true;
        for (const MenuBarTab tab : allCases<MenuBarTab>()) {
            panelNavigation.setTab(tab);
            settle();
            // The tab's name is passed by pointer and length, so the text need not end in a null
            // character.
            fit.check(panel.get(), language + QStringLiteral(" panel ") + QString::fromUtf8(toString(tab).data(), static_cast<qsizetype>(toString(tab).size())));
        }
        // The same checker goes on to the main window in the next round, where the stricter rule
        // for buttons does not apply.
        fit.buttonsKeepClear = false;
        systemModel.stop();
        panel.reset();
    }

    // Comes first because the initialisers below take their parts from it. Members are built in
    // the order they are declared, so moving one up can leave it with a reference to something not
    // yet made.
    host::SimulatedHost& sim = test::simulatedHost();
    SettingsViewModel& settingsModel = viewModel;
    MenuBarPreferences menuBar{sim.userDefaults};
    LoginItemManager loginItemManager{sim.loginItems};
    AppUpdater updater{sim.log, sim.userDefaults};
    HotKeyManager hotKeys{{sim.userDefaults, sim.globalHotKeys, sim.mainQueue}, [](HotKeyAction) {}};
    // This and the two controllers below start empty, because the constructor has to prepare their
    // dependencies first.
    std::unique_ptr<ClipboardStore> clipboard;
    std::unique_ptr<KeepAwakeController> keepAwake;
    std::unique_ptr<ColorPickerController> colorPicker;
    std::shared_ptr<test::ScriptedStats> stats =
        std::make_shared<test::ScriptedStats>(test::ScriptedStats::LightReadings::unread);
    // Shared with the system model below, so what the constructor adds to the listing afterwards
    // is what the model reads.
    std::shared_ptr<test::ScriptedProcessList> processes = std::make_shared<test::ScriptedProcessList>();
    SystemViewModel systemModel{{stats, processes, sim.executor.serialLane("system-readings"), sim.mainQueue,
                                 sim.workspace, sim.processes}};
    std::unique_ptr<CleanupViewModel> cleanup;
    host::SimulatedLaunchJobs jobs;
    // Must stay above backgroundItems, whose initialiser calls session() and takes this member's
    // address.
    host::SimulatedServiceManager manager;
    BackgroundItemsModel backgroundItems{std::make_shared<BackgroundItemsService>(files, bundles, jobs,
                                                                                  sim.log, home().string(),
                                                                                  root().string(), session()),
                                         sim.mainQueue, sim.host().executor.serialLane("background-items")};
    std::string reviewedApp;
    test::FakeWindowStreams streams;
    AlwaysOnTopController alwaysOnTop{windowEnvironment(),
                                      {
                                          .streams = streams,
                                          .focusHistory = {},
                                          .ownPid = 1,
                                          .beep = [] {},
                                          .showToolsPage = {},
                                          .focusWindow = {},
                                      }};
    test::DropZoneFixture dropZone;
    AppNavigationState navigation{sim.log, sim.mainQueue};
    MenuBarNavigation panelNavigation{MenuBarTab::overview};
    // The window and the panel are declared after the models their pages refer to, and so would be
    // destroyed before them even without the destructor's resets.
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MenuBarPanelView> panel;
    FitCheck fit;
};

// At the program's own font and at the larger ones desktops use (11 pt is GNOME's).
TEST_F(LayoutFitTest, EveryTextFitsEveryPageTabAndPanelInBothLanguagesAtTheSmallestSize) {
    test::ScopedInterfaceLanguage language;
    // The application's font is shared by the whole process, so it is kept here and put back at
    // the end for the tests that run after this one.
    const QFont programFont = QApplication::font();
    // Three fonts with two languages give six rounds, each with a main window and a panel of its
    // own.
    std::vector<QFont> fonts{programFont};
    for (const double size : {10.0, 11.0}) {
        QFont desktopFont = programFont;
        desktopFont.setPointSizeF(size);
        fonts.push_back(desktopFont);
    }
    for (const QFont& font : fonts) {
        // Font and language are both set before the widgets of a round are built, so that the
        // widgets start out with them.
        QApplication::setFont(font);
        for (const std::string code : {"en", "vi"}) {
            language.use(code);
            const QString place = QStringLiteral("%1 (%2 pt)").arg(QString::fromStdString(code)).arg(font.pointSizeF());
            checkMainWindow(place);
            checkPanel(place);
        }
    }
    QApplication::setFont(programFont);
    // One expectation after all the rounds, so that a single run lists the misfits of all fonts
    // and languages together.
    EXPECT_TRUE(fit.offences.empty()) << fit.offences.size() << " misfits:\n" << report(fit.offences);
}

} // namespace
} // namespace corvella
