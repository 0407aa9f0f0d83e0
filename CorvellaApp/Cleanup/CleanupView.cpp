/*
 * Shows one cleanup tab at a time under a tab bar, with the shared report line below. Clicks on
 * the bar and requests from the uninstall model both end in selectTab(), which destroys the old
 * tab's widget and builds the new one, so what should outlast a switch has to live in the models.
 * Showing the page loads what the junk and large-file tabs need; hiding or destroying it cancels
 * the scan for large files.
 */
#include "CorvellaApp/Cleanup/CleanupView.h"

#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/Cleanup/Downloads/OldDownloadsTab.h"
#include "CorvellaApp/Cleanup/Junk/JunkFilesTab.h"
#include "CorvellaApp/Cleanup/LargeFiles/LargeFilesTab.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

namespace corvella {

CleanupView::CleanupView(CleanupViewModel& model, std::string homeDirectory, TabFactory applicationTabs,
                         QWidget* parent)
    : QWidget(parent), model_(model), home_(std::move(homeDirectory)), applicationTabs_(std::move(applicationTabs)) {
    setObjectName(QStringLiteral("cleanupView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("cleanupTabs"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    // The bar's index doubles as the position in allTabs and as the number of the Tab value, so
    // the array must follow the enum's order.
    for (Tab tab : CleanupViewRules::allTabs)
        tabs_->addTab(QCoreApplication::translate("corvella::CleanupView", CleanupViewRules::tabTitle(tab)));
    column->addWidget(tabs_, 0, Qt::AlignHCenter);

    slot_ = new QVBoxLayout;
    slot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(slot_, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("reportDivider"));
    reportDivider_ = divider;
    column->addWidget(divider);
    report_ = new QWidget(this);
    report_->setObjectName(QStringLiteral("reportLine"));
    auto* line = new QHBoxLayout(report_);
    line->setContentsMargins(24, 8, 24, 8);
    auto* icon = new QLabel(report_);
    showSymbol(icon, "checkmark.circle", 14);
    line->addWidget(icon);
    reportText_ = new QLabel(report_);
    reportText_->setObjectName(QStringLiteral("reportText"));
    reportText_->setWordWrap(true);
    reportText_->setForegroundRole(QPalette::PlaceholderText);
    line->addWidget(reportText_, 1);
    column->addWidget(report_);

    connect(tabs_, &QTabBar::currentChanged, this,
            [this](int index) { selectTab(CleanupViewRules::allTabs[static_cast<std::size_t>(index)]); });
    connect(&model_.report(), &CleanupReport::statusMessageChanged, this, &CleanupView::refreshReport);
    connect(&model_.uninstall(), &UninstallModel::opensUninstallTabChanged, this,
            &CleanupView::followUninstallRequest);
    tab_ = Tab::backgroundItems; // anything but the first, so that selecting it builds it
    selectTab(Tab::junk);
    // A request raised before the page was built counts too.
    followUninstallRequest();
    refreshReport();
}

CleanupView::~CleanupView() {
    model_.largeFiles().cancelScan();
}

void CleanupView::selectTab(Tab tab) {
    if (tab == tab_ && content_)
        return;
    tab_ = tab;
    {
        // Silences currentChanged, which would otherwise call selectTab() from within itself when
        // the change comes from code and not from a click.
        const QSignalBlocker blocker(tabs_);
        tabs_->setCurrentIndex(static_cast<int>(tab));
    }
    // The old tab goes before its successor is made, and the pointer dangles until the switch sets
    // it, so a new Tab value needs a case that assigns content_.
    delete content_;
    switch (tab) {
    case Tab::junk:
        content_ = new JunkFilesTab(model_.junk(), model_.developerTools(), home_, this);
        break;
    case Tab::largeFiles:
        content_ = new LargeFilesTab(model_.largeFiles(), home_, this);
        break;
    case Tab::oldDownloads:
        content_ = new OldDownloadsTab(model_.oldDownloads(), this);
        break;
    case Tab::uninstall:
    case Tab::backgroundItems:
        // The factory may be unset or return nothing. An empty widget then fills the slot, and
        // content_ stays non-null for the check at the top and for addWidget.
        content_ = applicationTabs_ ? applicationTabs_(tab, model_, this) : nullptr;
        if (!content_)
            content_ = new QWidget(this);
        break;
    }
    slot_->addWidget(content_);
}

void CleanupView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Scan roots and sizes wait until the junk targets are loaded. Sizes are measured only when
    // there are none, so coming back to the page keeps the earlier figures.
    model_.junk().loadJunkTargetsIfNeeded(lifetime_.guard([this] {
        model_.largeFiles().loadScanRoots();
        if (model_.junk().junkSizes().empty())
            model_.junk().measureJunk();
    }));
}

void CleanupView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_.largeFiles().cancelScan();
}

void CleanupView::followUninstallRequest() {
    // Clearing the flag below can raise the same signal again; that second call ends here.
    if (!model_.uninstall().opensUninstallTab())
        return;
    selectTab(Tab::uninstall);
    model_.uninstall().setOpensUninstallTab(false);
}

void CleanupView::refreshReport() {
    const auto& message = model_.report().statusMessage();
    // The line hides when there is no message at all; an empty string would still show it.
    reportDivider_->setVisible(message.has_value());
    report_->setVisible(message.has_value());
    reportText_->setText(message ? QString::fromStdString(*message) : QString());
}

} // namespace corvella
