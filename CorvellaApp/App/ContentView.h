#pragma once

#include "CorvellaApp/Shell/SidebarSection.h"

#include <QWidget>

#include <functional>

class QListWidget;
class QSplitter;
class QVBoxLayout;

namespace corvella {

class AppNavigationState;

// The main window's content: a sidebar of the six pages and, beside it, the page of the selected
// section. The selection lives in the navigation state, so anything that assigns it switches the
// page; the page is built anew each time its section is selected and when the language changes.
class ContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 760;
    static constexpr int minimumHeight = 480;
    static constexpr int sidebarMinimumWidth = 170;
    static constexpr int sidebarIdealWidth = 190;
    // The side of a sidebar row's symbol: one size for every row, so that the rows are even.
    static constexpr int sidebarSymbolSize = 18;

    // Makes the page of a section; the page is owned by the view.
    using PageFactory = std::function<QWidget*(SidebarSection)>;

    explicit ContentView(AppNavigationState& navigation, PageFactory makePage = {},
                         QWidget* parent = nullptr);

    // The sidebar row's title (its English wording is the translation key) and symbol.
    static const char* title(SidebarSection section);
    static const char* symbol(SidebarSection section);

    // An empty page with the section's title; the pages that later features build replace it.
    static QWidget* emptyPage(SidebarSection section);

    QWidget* currentPage() const { return page_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void selectionChanged(SidebarSection section);
    void rowChosen();
    void showPage(SidebarSection section);
    void updateRows();

    AppNavigationState& navigation_;
    PageFactory makePage_;
    QListWidget* sidebar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* pageSlot_ = nullptr;
    QVBoxLayout* pageLayout_ = nullptr;
    QWidget* page_ = nullptr;
    bool shownOnce_ = false;
};

} // namespace corvella
