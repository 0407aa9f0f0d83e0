// A Qt program that starts a drag of one file (named by its first argument) as soon as the left button is
// pressed and moved in its window, as any Qt or KDE program does: the toolkit's own drag source, which
// refuses TARGETS on the drag selection and names three types or fewer only in its XdndEnter messages. It
// prints "ready" once its window is on the screen and "dropped <action>" when the drag ends, and quits a few
// seconds later, once a receiver has had the time to read the data.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {

class Source final : public QWidget {
public:
    explicit Source(QString path) : path_(std::move(path)) {}

protected:
    // Painted once the server has shown the window, and so can give it the pointer's button.
    void paintEvent(QPaintEvent*) override {
        if (painted_)
            return;
        painted_ = true;
        std::printf("ready\n");
        std::fflush(stdout);
    }
    void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (started_ || !(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        started_ = true;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path_)});
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
        std::printf("dropped %d\n", static_cast<int>(action));
        std::fflush(stdout);
        QTimer::singleShot(5000, qApp, &QApplication::quit);
    }

private:
    QString path_;
    QPoint pressedAt_;
    bool started_ = false;
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The file dragged: the first argument, else a made-up one.
    Source source(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/dragged.txt"));
    source.setWindowFlag(Qt::X11BypassWindowManagerHint);
    source.setGeometry(0, 0, 200, 200);
    source.show();
    return QApplication::exec();
}
