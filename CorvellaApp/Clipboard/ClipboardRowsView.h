#pragma once

#include <QListWidget>

namespace corvella {

// The rows of the clipboard list. Qt places the row widgets again each time a row is taken out or
// put in, and each placing first lays out every row of the list; while a change of many rows is
// held, the widgets keep their places until the one layout the change asks for places them.
class ClipboardRowsView : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    // Holds (or lets go of) the placing of the row widgets. Letting go leaves a layout due when
    // a placing was put off, so the widgets are placed before they are next painted or asked for.
    void holdRowWidgets(bool hold);
    bool holdsRowWidgets() const { return held_; }

protected:
    void updateEditorGeometries() override;

private:
    bool held_ = false;
    bool placingPutOff_ = false;
};

} // namespace corvella
