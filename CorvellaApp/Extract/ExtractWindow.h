#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>

namespace corvella {

class ExtractController;
class ExtractView;

// The "Extract" window: titled and closable, sized by its content, made once and kept. A dialog
// to the window manager (no minimise or maximise), without blocking anything; Return presses its
// default button and Escape closes it. Closing it stops the queue and empties its list.
class ExtractWindow final : public QDialog {
    Q_OBJECT

public:
    explicit ExtractWindow(ExtractController& controller, QWidget* parent = nullptr);

    // The program's window for the shared queue, made on first use.
    static ExtractWindow& shared(ExtractController& controller);
    // The shared window if it has been made, without making it.
    static ExtractWindow* existing();

    // Centres the window when it is hidden, then shows it, raises it and activates it.
    void present();
    // Asks for a folder to put the archive's contents in, without blocking; `chosen` gets none
    // when the user cancels.
    void chooseFolder(const std::filesystem::path& archive,
                      std::function<void(std::optional<std::filesystem::path>)> chosen);

    // Escape closes the window as its close button does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ExtractController& controller_;
    ExtractView* view_ = nullptr;
};

} // namespace corvella
