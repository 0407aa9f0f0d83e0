// A Qt program that takes file drops as a file manager does, into the folder named by its first
// argument, and prefers to move: on the same file system a move is what such a receiver picks
// whenever the source offers it. It moves, copies or links each dropped file as the drop's action
// says. Its window covers the right half of a 640 x 480 screen. It prints "ready" once its window
// is on the screen, "over <possible actions>" the first time a drag moves over it and
// "dropped <action>" once it has acted on a drop.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {

class Target final : public QWidget {
public:
    explicit Target(QString folder) : folder_(std::move(folder)) { setAcceptDrops(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_)
            return;
        painted_ = true;
        say("ready");
    }
    void dragEnterEvent(QDragEnterEvent* event) override { prefer(event); }
    void dragMoveEvent(QDragMoveEvent* event) override {
        prefer(event);
        if (!over_) {
            over_ = true;
            say("over " + QByteArray::number(static_cast<int>(event->possibleActions())));
        }
    }
    void dropEvent(QDropEvent* event) override {
        prefer(event);
        const Qt::DropAction action = event->dropAction();
        for (const QUrl& url : event->mimeData()->urls()) {
            const QString from = url.toLocalFile();
            const QString to = QDir(folder_).filePath(QFileInfo(from).fileName());
            if (action == Qt::MoveAction)
                QFile::rename(from, to);
            else if (action == Qt::LinkAction)
                QFile::link(from, to);
            else
                QFile::copy(from, to);
        }
        say("dropped " + QByteArray::number(static_cast<int>(action)));
    }

private:
    // A move where the source allows it; otherwise Qt keeps the action the source proposed.
    static void prefer(QDropEvent* event) {
        if (!event->mimeData()->hasUrls())
            return;
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    static void say(const QByteArray& line) {
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    }

    QString folder_;
    bool painted_ = false;
    bool over_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Target target(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
    target.setWindowFlag(Qt::X11BypassWindowManagerHint);
    target.setGeometry(320, 0, 320, 480);
    target.show();
    return QApplication::exec();
}
