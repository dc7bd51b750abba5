// One notice or live alert of the notifications page: a tinted icon, the title with its age, up
// to two lines of body, and for an unread notice the accent tint and a "New" pill. It shows what
// it is given; a tap runs the action it was given, if any.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/widgets/tap_gesture.h"
#include "features/home/presentation/widgets/home_icons.h"

class QLabel;

namespace morvane {

struct NoticeTileData {
    HomeIcon icon = HomeIcon::bell;
    QColor color{};
    QString title{};
    QString body{};  // shown trimmed; a blank body leaves no line
    std::optional<QString> timeText{};
    bool isNew = false;
};

class NoticeTile final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kIconBox = 64;
    static constexpr int kBodyLines = 2;

    NoticeTile(NoticeTileData data, std::function<void()> onTap, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(NoticeTile)

    const NoticeTileData& data() const { return m_data; }
    // The lines as drawn now, after cutting to the width.
    QString shownTitle() const;
    QStringList shownBody() const;
    bool showsNewPill() const;

protected:
    // Taken, so that the swipe around the tile sees the whole gesture.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    NoticeTileData m_data;
    std::function<void()> m_onTap;
    QLabel* m_title;
    QLabel* m_time;
    QLabel* m_body;
    QLabel* m_newPill;
    TapGesture m_tap;
};

}  // namespace morvane
