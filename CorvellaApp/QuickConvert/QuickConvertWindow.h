#pragma once

#include <QWidget>

namespace corvella {

class QuickConvertController;
class QuickConvertView;
class SettingsSource;

// The "Quick Convert" window: titled and closable, sized by its content, made once and kept.
// Closing it stops a run.
class QuickConvertWindow final : public QWidget {
    Q_OBJECT

public:
    QuickConvertWindow(QuickConvertController& controller, SettingsSource& settings,
                       QWidget* parent = nullptr);

    // The program's window for the shared queue, made on first use.
    static QuickConvertWindow& shared(QuickConvertController& controller);

    // Centres the window, shows it, raises it and activates it.
    void present();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QuickConvertController& controller_;
    QuickConvertView* view_ = nullptr;
};

} // namespace corvella
