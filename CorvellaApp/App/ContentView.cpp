/*
 * Builds the sidebar and swaps the page beside it. A chosen row is not shown directly: rowChosen()
 * writes the section to the navigation state, whose change signal leads to selectionChanged(), and
 * that moves the row and builds the page. A selection made elsewhere takes the same second half of
 * the path. The signal blockers keep the row moves made here from being sent back to the
 * navigation state.
 */
#include "CorvellaApp/App/ContentView.h"

#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

namespace corvella {

namespace {

// A section that is not in the list gives row 0, so the sidebar gets a row to select in that case
// too.
int rowOf(SidebarSection section) {
    for (std::size_t row = 0; row < allSidebarSections.size(); ++row)
        if (allSidebarSections[row] == section)
            return static_cast<int>(row);
    return 0;
}

} // namespace

ContentView::ContentView(AppNavigationState& navigation, PageFactory makePage, QWidget* parent)
    : QWidget(parent), navigation_(navigation), makePage_(std::move(makePage)) {
    setObjectName(QStringLiteral("contentView"));
    setMinimumSize(minimumWidth, minimumHeight);

    sidebar_ = new QListWidget(this);
    sidebar_->setObjectName(QStringLiteral("sidebar"));
    sidebar_->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebar_->setMinimumWidth(sidebarMinimumWidth);
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setIconSize(QSize(sidebarSymbolSize, sidebarSymbolSize));
    sidebar_->setUniformItemSizes(true);
    for (SidebarSection section : allSidebarSections) {
        // Giving the list as parent appends the item, so row numbers equal positions in
        // allSidebarSections. rowOf() and updateRows() rely on that match.
        auto* item = new QListWidgetItem(sidebar_);
        // The section travels with its row as untranslated text, which rowChosen() turns back into
        // a section; the visible title changes with the language and could not serve.
        item->setData(Qt::UserRole, QString::fromStdString(toString(section)));
    }

    pageSlot_ = new QWidget(this);
    pageSlot_->setObjectName(QStringLiteral("pageSlot"));
    pageLayout_ = new QVBoxLayout(pageSlot_);
    pageLayout_->setContentsMargins(0, 0, 0, 0);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splitView"));
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(sidebar_);
    splitter_->addWidget(pageSlot_);
    // Extra width goes to the page, while the sidebar keeps the width it has.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // At the minimum width this gives the sidebar 190 and the page 760 - 190 = 570.
    splitter_->setSizes({sidebarIdealWidth, minimumWidth - sidebarIdealWidth});

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    // Rows, selection and first page are set before the signals are connected, so the opening
    // selection does not run through rowChosen() and the first page is built once.
    updateRows();
    sidebar_->setCurrentRow(rowOf(navigation_.sidebarSelection()));
    showPage(navigation_.sidebarSelection());

    connect(sidebar_, &QListWidget::itemSelectionChanged, this, &ContentView::rowChosen);
    connect(&navigation_, &AppNavigationState::sidebarSelectionChanged, this, &ContentView::selectionChanged);
    followLanguage(*this, [this] {
        updateRows();
        // Not every page follows a new language by itself: the open one is made anew, as choosing
        // its row would, so all of it speaks the new language at once.
        showPage(navigation_.sidebarSelection());
    });
}

const char* ContentView::title(SidebarSection section) {
    // These texts are only marked for translation here; callers pass them through tr() when they
    // show them, so one key serves whichever language is current.
    switch (section) {
    case SidebarSection::dockWindows:
        return QT_TR_NOOP("Dock & Windows");
    case SidebarSection::clipboard:
        return QT_TR_NOOP("Clipboard");
    case SidebarSection::tools:
        return QT_TR_NOOP("Tools");
    case SidebarSection::system:
        return QT_TR_NOOP("System");
    case SidebarSection::cleanup:
        return QT_TR_NOOP("Cleanup");
    case SidebarSection::settings:
        return QT_TR_NOOP("Settings");
    }
    return "";
}

const char* ContentView::symbol(SidebarSection section) {
    switch (section) {
    case SidebarSection::dockWindows:
        return "dock.rectangle";
    case SidebarSection::clipboard:
        return "doc.on.clipboard";
    case SidebarSection::tools:
        return "wrench.and.screwdriver";
    case SidebarSection::system:
        return "cpu";
    case SidebarSection::cleanup:
        return "sparkles";
    case SidebarSection::settings:
        return "gearshape";
    }
    return "";
}

// The page is returned without a parent, so the caller must take ownership; showPage() does so by
// placing it in the page slot.
QWidget* ContentView::emptyPage(SidebarSection section) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page_") + QString::fromStdString(toString(section)));
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(tr(title(section)), page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    QFont font = heading->font();
    // The heading grows with the label's own font: 10 points become 14.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    layout->addStretch(1);
    return page;
}

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus goes to the sidebar on the first showing only; when the window comes back later, focus
    // is not moved from here.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    sidebar_->setFocus(Qt::OtherFocusReason);
}

void ContentView::selectionChanged(SidebarSection section) {
    const int row = rowOf(section);
    // The current row and the selected row are separate in a list widget, so the right row can be
    // current with nothing selected; both are checked.
    if (sidebar_->currentRow() != row || sidebar_->selectedItems().isEmpty()) {
        const QSignalBlocker blocker(sidebar_);
        sidebar_->setCurrentRow(row);
    }
    showPage(section);
    updateRows();
    sidebar_->setFocus(Qt::OtherFocusReason);
}

void ContentView::rowChosen() {
    const QList<QListWidgetItem*> selected = sidebar_->selectedItems();
    if (selected.isEmpty()) {
        // A click beside the rows never leaves the window without a page.
        const QSignalBlocker blocker(sidebar_);
        sidebar_->setCurrentRow(rowOf(navigation_.sidebarSelection()));
        return;
    }
    // Text that names no section leaves the navigation state, and so the page, as it was.
    const std::optional<SidebarSection> section =
        sidebarSectionFromString(selected.front()->data(Qt::UserRole).toString().toStdString());
    if (section)
        navigation_.setSidebarSelection(*section);
}

void ContentView::showPage(SidebarSection section) {
    // The old page is destroyed before the new one is made, so a pointer obtained from
    // currentPage() must not be kept across a change of section or language.
    if (page_) {
        pageLayout_->removeWidget(page_);
        delete page_;
    }
    // Without a factory, or when the factory returns null for this section, the titled empty page
    // fills the slot.
    page_ = makePage_ ? makePage_(section) : nullptr;
    if (!page_)
        page_ = emptyPage(section);
    page_->setParent(pageSlot_);
    pageLayout_->addWidget(page_);
    // Changing a widget's parent leaves it hidden, so the page has to be shown explicitly.
    page_->show();
}

// Titles are written anew on every call, for the current language; an icon is set only while the
// row has none.
void ContentView::updateRows() {
    for (int row = 0; row < sidebar_->count(); ++row) {
        const SidebarSection section = allSidebarSections[static_cast<std::size_t>(row)];
        QListWidgetItem* item = sidebar_->item(row);
        item->setText(tr(title(section)));
        // In the colour of the row's text, so it reads as well as its title: the list's text colour,
        // and the selected-text colour while the row is selected (the selected mode of the icon).
        if (item->icon().isNull())
            item->setIcon(symbolIcon(symbol(section), QPalette::Text));
    }
}

} // namespace corvella
