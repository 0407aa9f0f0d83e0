#pragma once

// Qt's headers first: moc cannot read <compare> (through Date.h) before a standard header that
// sets up the library's configuration.
#include <QCache>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStyle>
#include <QStyledItemDelegate>

#include "CorvellaCore/Domain/Date.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace corvella {

// Draws a row of the clipboard list: the item's thumbnail or symbol, its text on at most two lines
// (the second ending in "…" when the text goes on), under it the icon of the application it was
// copied from and when it was last used, and a pin mark on the right of a pinned item. The
// selected row is drawn with a rounded tint.
//
// A row is one line of text high or two. Which, the delegate knows once it has laid out the
// row's text at the width the view gives it; before that (a long history is laid out by its views
// long before most of its rows are seen) it guesses from the text's length. A view measures the
// rows it is about to show; a row drawn at a height other than its own is measured then, and its
// size is told as changed.
class ClipboardRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The text of a time, such as "5 minutes ago".
    using TimeText = std::function<QString(Date)>;

    static constexpr int margin = 6;
    static constexpr int gap = 8;
    static constexpr int captionGap = 2;
    static constexpr int appIconSize = 12;
    static constexpr int symbolIconSize = 24;
    static constexpr int pinIconSize = 14;
    static constexpr int cornerRadius = 6;

    explicit ClipboardRowDelegate(TimeText timeText, QObject* parent = nullptr);

    // The selected row's background: a translucent rectangle with rounded, smoothed corners.
    static void paintSelection(QPainter* painter, const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Lays out a row's text at the width of the row, unless that was done already; true when the
    // row's height changed with it.
    bool measure(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Whether the row's text has been laid out at the width its view last gave the rows.
    bool isMeasured(const QModelIndex& index) const;
    // Forgets the icons drawn so far, so the next rows are drawn in a new style or icon theme.
    void forgetPictures();
    // Forgets the rows' heights, so they are measured again (after a change of the texts' font).
    void forgetHeights();

    // The text of a row as it is drawn on its lines, at most two: `second` is empty for a text of
    // one line and ends in "…" when the text goes on past it.
    struct Lines {
        QString first;
        QString second;
        bool more = false;
        bool operator==(const Lines&) const = default;
    };
    static Lines lines(const QString& text, const QFont& font, int width);

private:
    // What is known of a row's height; a height of 0 is none known.
    struct Known {
        int height = 0;
        bool measured = false;
        bool pinned = false;
    };
    // The rows' heights by item id. A view asks for every row's height at each layout of the
    // list, so they are held in a table indexed by the id itself while the ids lie close together
    // (a history's ids are the database's row ids, handed out in order), the others in a hash.
    class KnownHeights {
    public:
        // Null when none is known.
        const Known* find(qint64 id) const;
        void insert(qint64 id, Known known);
        void clear();

    private:
        qint64 first_ = 0;
        std::vector<Known> dense_;
        std::size_t denseCount_ = 0;
        QHash<qint64, Known> sparse_;
    };
    // A row's text as it was last cut into lines, with the width and font it was cut with.
    struct CutText {
        QString text;
        int width = 0;
        QFont font;
        Lines lines;
    };
    // What the rows' font makes of their heights and widths.
    struct Sizes {
        int lineHeight = 0;
        int twoLinesHeight = 0;
        int lineSpacing = 0;
        int averageCharWidth = 0;
        int pinWidth = 0;
        int timeHeight = 0;
    };
    // The width of a row's text in a row `rowWidth` pixels wide.
    int textWidth(int rowWidth, bool pinned) const;
    // The lines of a row's text at this width and font, cut again only when they changed.
    Lines cut(qint64 id, const QModelIndex& index, const QFont& font, int width) const;
    // The width the view gives its rows.
    static int rowWidth(const QStyleOptionViewItem& option);
    int heightFor(int lineCount, bool appIcon) const;
    bool hasAppIcon(const QModelIndex& index) const;
    // Forgets the heights when the rows' width or font changed since they were known, and takes
    // the sizes of a new font.
    void keepHeightsFor(int width, const QFont& font) const;
    QPixmap picture(const QString& name, int size, std::optional<QStyle::StandardPixmap> fallback) const;
    // The pin mark: the "pin" symbol in orange.
    QPixmap pinPicture() const;

    TimeText timeText_;
    mutable KnownHeights heights_;
    // The lines of the rows drawn or measured last, by item id: drawing a row again (each frame
    // that shows it) does not lay its text out again.
    mutable QCache<qint64, CutText> cutTexts_{512};
    mutable int heightsWidth_ = -1;
    mutable QFont heightsFont_;
    mutable Sizes sizes_;
    mutable QHash<QString, QPixmap> pictures_;
};

} // namespace corvella
