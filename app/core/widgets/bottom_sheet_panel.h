// The white panel of a sheet at the bottom of a screen: its top corners curved and a drag handle
// drawn at its top, above whatever the sheet lays out inside it (keep 28 pixels clear there).
#pragma once

#include <QWidget>

namespace morvane {

class BottomSheetPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace morvane
