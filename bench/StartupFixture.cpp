// The yardstick for start-up: about the least a Qt 6 Widgets program with a main window and a
// status icon does. bench/start.sh starts it beside corvella.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QSystemTrayIcon tray(QIcon::fromTheme(QStringLiteral("edit-paste")));
    tray.show();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Fixture"));
    window.setCentralWidget(new QLabel(QStringLiteral("A window")));
    window.resize(900, 600);
    window.show();
    return QApplication::exec();
}
