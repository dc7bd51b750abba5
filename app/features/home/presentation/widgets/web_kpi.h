// A figure card of the wide dashboard: an icon beside a small label over a large value.
#pragma once

#include <QWidget>

#include <functional>

#include "core/widgets/tap_gesture.h"

namespace morvane {

class WebKpi final : public QWidget {
public:
    // `value` is already formatted; without `onTap` the card is inert.
    WebKpi(const QString& icon, const QString& label, const QString& value, std::function<void()> onTap = {},
           QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    TapGesture m_tap;
};

}  // namespace morvane
