/*
 * Puts a QuickConvertView into a queue window, which gets its title from a function and tells the
 * controller when it closes.
 */
#include "CorvellaApp/QuickConvert/QuickConvertWindow.h"

#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaApp/QuickConvert/QuickConvertView.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "Host/Host.h"

namespace corvella {

// The close callback holds a reference to the controller, which must therefore outlive the window.
QuickConvertWindow::QuickConvertWindow(QuickConvertController& controller, SettingsSource& settings,
                                       host::Workspace& workspace, QWidget* parent)
    : QueueWindow(
          Placement::centredEachTime, [] { return tr("Quick Convert"); },
          [&controller] { controller.windowWillClose(); }, parent) {
    setObjectName("quickConvertWindow");
    view_ = new QuickConvertView(controller, settings, workspace, this);
    setContent(view_);
}

} // namespace corvella
