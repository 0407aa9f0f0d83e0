#pragma once

#include "CorvellaApp/Widgets/QueueWindow.h"
#include "Host/Paths.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace corvella {

class ExtractController;
class ExtractView;

// The "Extract" window, made once and kept, centred when it shows after being hidden. Closing it
// stops the queue and empties its list.
class ExtractWindow final : public QueueWindow {
    Q_OBJECT

public:
    // `paths` gives the folder the chooser opens in.
    ExtractWindow(ExtractController& controller, host::Paths& paths, QWidget* parent = nullptr);

    // Asks for a folder to put the archive's contents in, without blocking; `chosen` gets none
    // when the user cancels.
    void chooseFolder(const std::filesystem::path& archive,
                      std::function<void(std::optional<std::filesystem::path>)> chosen);

private:
    host::Paths& paths_;
    ExtractView* view_ = nullptr;
};

} // namespace corvella
