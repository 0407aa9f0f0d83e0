#pragma once

#include <QLayout>
#include <QList>

namespace corvella {

// Lays fixed-size items out in rows from the leading edge, wrapping into as many columns as fit
// the width, with the same spacing between columns and between rows.
class SwatchGridLayout final : public QLayout {
public:
    explicit SwatchGridLayout(int spacing, QWidget* parent = nullptr);
    ~SwatchGridLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int gap_;
};

} // namespace corvella
