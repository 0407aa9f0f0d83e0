#pragma once

#include "CorvellaApp/Widgets/QueueWindow.h"
#include "Host/Workspace.h"

namespace corvella {

class QuickConvertController;
class QuickConvertView;
class SettingsSource;

// The "Quick Convert" window, made once and kept, centred each time it is presented. Closing it
// stops a run.
class QuickConvertWindow final : public QueueWindow {
    Q_OBJECT

public:
    QuickConvertWindow(QuickConvertController& controller, SettingsSource& settings,
                       host::Workspace& workspace, QWidget* parent = nullptr);

private:
    QuickConvertView* view_ = nullptr;
};

} // namespace corvella
