#pragma once

#include <QDialog>

namespace corvella {

class QuickConvertController;
class QuickConvertView;
class SettingsSource;

// The "Quick Convert" window: titled and closable, sized by its content, made once and kept. A
// dialog to the window manager (no minimise or maximise), without blocking anything; Return
// presses its default button and Escape closes it. Closing it stops a run.
class QuickConvertWindow final : public QDialog {
    Q_OBJECT

public:
    QuickConvertWindow(QuickConvertController& controller, SettingsSource& settings,
                       QWidget* parent = nullptr);

    // The program's window for the shared queue, made on first use.
    static QuickConvertWindow& shared(QuickConvertController& controller);

    // Centres the window, shows it, raises it and activates it.
    void present();

    // Escape closes the window as its close button does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QuickConvertController& controller_;
    QuickConvertView* view_ = nullptr;
};

} // namespace corvella
