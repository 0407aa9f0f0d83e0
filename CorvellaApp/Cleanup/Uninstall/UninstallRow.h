#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QToolButton;

namespace corvella {

// One row of the Uninstall tab's lists: a tick, the file's icon, a title line over a detail line,
// the size (or a spinner while it is unknown) and, when asked for, a button that opens the item.
// Its context menu reveals the file and, with an opener, opens it too.
class UninstallRow : public QWidget {
    Q_OBJECT

public:
    // `themeIcon`: the theme's icon of that name stands for the file's own, where the theme has one.
    UninstallRow(const std::string& path, const QString& accessibleName, int iconSize, QWidget* parent = nullptr,
                 const QString& themeIcon = {});

    const std::string& path() const { return path_; }
    QCheckBox* tick() const { return tick_; }
    void setChecked(bool checked);
    void setTitle(const QString& text, bool isWarning = false);
    void setDetail(const QString& text, bool isWarning = false);
    // The title line in the small, secondary style of a caption (a warning keeps its colour), the
    // detail line in the ordinary one.
    void useCaptionTitle();
    // None shows a spinner.
    void setSize(const std::optional<QString>& text, const QString& tooltip = {});
    // Adds the button that opens the item, and the same action in the context menu.
    void setOpener(const QString& menuTitle, const QString& accessibleName, std::function<void()> open);
    void setReveal(std::function<void()> reveal) { reveal_ = std::move(reveal); }

signals:
    void toggled(bool checked);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::string path_;
    QCheckBox* tick_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    QLabel* size_ = nullptr;
    QWidget* spinner_ = nullptr;
    QToolButton* open_ = nullptr;
    QString openTitle_;
    std::function<void()> opener_;
    std::function<void()> reveal_;
};

} // namespace corvella
