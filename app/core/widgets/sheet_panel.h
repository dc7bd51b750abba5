// The white panel of a sheet that rises from the bottom of a screen: its top corners curved and
// a drag handle drawn at its top, not laid out.
#pragma once

#include <QWidget>

namespace morvane {

class SheetPanel final : public QWidget {
public:
    static constexpr int kCorner = 20;

    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace morvane
