// The yardstick for start-up: about the least a Qt 6 Widgets program with a main window and a
// status icon does. bench/start.sh starts it beside corvella. With "--tick-ms N" it also wakes
// every N ms and does nothing, the floor of what an idle program that looks at something twice
// a second costs (bench/idle.sh measures it).
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <QTimer>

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

    QTimer tick;
    const QStringList arguments = QApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--tick-ms"));
        at >= 0 && at + 1 < arguments.size()) {
        tick.setInterval(arguments.at(at + 1).toInt());
        tick.start();
    }
    return QApplication::exec();
}
