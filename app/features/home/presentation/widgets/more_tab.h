// The More tab of the home page: the shop's modules as a grid of tiles on a wide window and as
// a list under a heading on a narrow one, rebuilt whenever the business profile changes.
#pragma once

#include <QWidget>

#include "core/utils/value_notifier.h"
#include "core/widgets/tap_gesture.h"
#include "features/home/presentation/widgets/more_menu.h"

class QVBoxLayout;

namespace morvane {

class PlainMoreTile final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDeskHeight = 96;

    explicit PlainMoreTile(const MoreItem& item, QWidget* parent = nullptr);

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TapGesture m_tap;
};

class MoreTab final : public QWidget {
public:
    static constexpr int kCellMaxWidth = 420;
    static constexpr int kGap = 12;

    explicit MoreTab(MoreMenu menu, QWidget* parent = nullptr);
    ~MoreTab() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static int columnsFor(int width);
    void rebuild();

    MoreMenu m_menu;
    ValueNotifier<BusinessProfile>::ListenerId m_profileListener;
    QVBoxLayout* m_outer;
    QWidget* m_body = nullptr;
    bool m_builtDesktop = false;
    int m_columns = 0;
};

}  // namespace morvane
