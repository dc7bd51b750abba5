// The smaller parts of the notifications list: a day's heading, the red box that a swiped tile
// uncovers, a tile that can be swiped away, and the empty state.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace morvane {

// Small, bold and grey, with space above it.
class NoticeSectionLabel final : public QWidget {
    Q_OBJECT

public:
    explicit NoticeSectionLabel(const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* m_label;
};

// Light red with a red bin near its right end.
class NoticeSwipeDelete final : public QWidget {
    Q_OBJECT

public:
    explicit NoticeSwipeDelete(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Holds one tile above a NoticeSwipeDelete: a drag from the end towards the start slides the
// tile away, uncovering the box; let go past a third of the width, it is gone and `onDismissed`
// runs once; short of that it slides back. A press and release without a drag reaches the tile.
class SwipeToDelete final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kDismissFraction = 1.0 / 3;

    SwipeToDelete(QWidget* tile, std::function<void()> onDismissed, QWidget* parent = nullptr);
    QWidget* tile() const { return m_tile; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTile();

    NoticeSwipeDelete* m_background;
    QWidget* m_tile;
    std::function<void()> m_onDismissed;
    double m_pressX = 0;
    int m_offset = 0;  // how far the tile slid towards the start, in px
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_dismissed = false;
};

// A grey circle with a bell, "You're all caught up" and "Shop alerts will show up here".
class NoticesEmptyState final : public QWidget {
    Q_OBJECT

public:
    explicit NoticesEmptyState(QWidget* parent = nullptr);
};

}  // namespace morvane
