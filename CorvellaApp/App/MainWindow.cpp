/*
 * Builds the main window around a ContentView and one application menu whose items call the
 * commands handed in. The menu is made at construction and made anew each time the callback given
 * to followLanguage runs, so its texts are translated afresh.
 */
#include "CorvellaApp/App/MainWindow.h"

#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace corvella {

MainWindow::MainWindow(AppNavigationState& navigation, Commands commands, ContentView::PageFactory makePage,
                       QWidget* parent)
    : QMainWindow(parent), commands_(std::move(commands)) {
    setWindowTitle(QStringLiteral("Corvella"));
    contentView_ = new ContentView(navigation, std::move(makePage), this);
    setCentralWidget(contentView_);
    buildMenu();
    followLanguage(*this, [this] { buildMenu(); });
    resize(ContentView::minimumWidth + 140, ContentView::minimumHeight + 120);
}

void MainWindow::buildMenu() {
    // Without this, a rebuild would add a second menu beside the first.
    menuBar()->clear();
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Corvella"));
    menu->setObjectName(QStringLiteral("applicationMenu"));
    // Calling an empty std::function throws, so an item is made only for a command that is set.
    if (commands_.checkForUpdates) {
        QAction* check = menu->addAction(tr("Check for Updates…"));
        check->setObjectName(QStringLiteral("checkForUpdatesAction"));
        connect(check, &QAction::triggered, this, [this] { commands_.checkForUpdates(); });
        menu->addSeparator();
    }
    if (commands_.showSettings) {
        QAction* settings = menu->addAction(tr("Settings…"));
        settings->setObjectName(QStringLiteral("settingsAction"));
        settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
        // The role tells Qt which item this is whatever its translated text, so a platform with a
        // fixed place for preferences can put it there.
        settings->setMenuRole(QAction::PreferencesRole);
        connect(settings, &QAction::triggered, this, [this] { commands_.showSettings(); });
        menu->addSeparator();
    }
    if (commands_.quit) {
        QAction* quit = menu->addAction(tr("Quit Corvella"));
        quit->setObjectName(QStringLiteral("quitAction"));
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        quit->setMenuRole(QAction::QuitRole);
        connect(quit, &QAction::triggered, this, [this] { commands_.quit(); });
    }
}

} // namespace corvella
