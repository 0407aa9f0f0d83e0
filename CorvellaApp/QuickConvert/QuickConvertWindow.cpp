#include "CorvellaApp/QuickConvert/QuickConvertWindow.h"

#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaApp/QuickConvert/QuickConvertView.h"
#include "CorvellaApp/Shell/SettingsSource.h"

namespace corvella {

QuickConvertWindow::QuickConvertWindow(QuickConvertController& controller, SettingsSource& settings,
                                       QWidget* parent)
    : QueueWindow(
          Placement::centredEachTime, [] { return tr("Quick Convert"); },
          [&controller] { controller.windowWillClose(); }, parent) {
    setObjectName("quickConvertWindow");
    view_ = new QuickConvertView(controller, settings, this);
    setContent(view_);
}

QuickConvertWindow& QuickConvertWindow::shared(QuickConvertController& controller) {
    static QuickConvertWindow* const window = new QuickConvertWindow(controller, SettingsSource::shared());
    return *window;
}

} // namespace corvella
