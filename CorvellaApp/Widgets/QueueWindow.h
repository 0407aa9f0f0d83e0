#pragma once

#include <QDialog>

#include <functional>

namespace corvella {

// The window of a job queue: titled and closable, sized by its content. A dialog to the window
// manager (no minimise or maximise), without blocking anything; Return presses its default button
// and Escape closes it as its close button does. Its title follows the interface language.
class QueueWindow : public QDialog {
    Q_OBJECT

public:
    enum class Placement {
        // Centred when it shows after being hidden; left where it is while it shows.
        centredWhenHidden,
        // Centred each time it is presented.
        centredEachTime,
    };

    // Centres the window as its placement says, then shows it, raises it and activates it.
    void present();

    void reject() override;

protected:
    // `title` gives the title in the language now chosen; `closing` runs as the window closes.
    QueueWindow(Placement placement, std::function<QString()> title, std::function<void()> closing,
                QWidget* parent);

    // The window's one child, which gives it its size.
    void setContent(QWidget* content);

    void closeEvent(QCloseEvent* event) override;

private:
    Placement placement_;
    std::function<void()> closing_;
};

} // namespace corvella
