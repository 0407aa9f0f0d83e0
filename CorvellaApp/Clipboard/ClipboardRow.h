#pragma once

#include <QWidget>

namespace corvella {

// One row of the clipboard list: its widgets are laid out by the list view; the row itself draws
// the rounded highlight of the selected row (property "selected").
class ClipboardRow : public QWidget {
    Q_OBJECT

public:
    explicit ClipboardRow(QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
};

} // namespace corvella
