// A horizontally scrolling row of filter chips over a counter's catalogue.
#pragma once

#include <QScrollArea>

class QHBoxLayout;

namespace morvane {

class CounterChipRow final : public QScrollArea {
public:
    CounterChipRow(int height, QWidget* parent = nullptr);

    // Takes the chips off the row at once; they are deleted later, as one may be the chip whose
    // tap led here.
    void clear();
    void addChip(QWidget* chip);
    // After the last chip, so that the row keeps to the left.
    void finish();

private:
    QHBoxLayout* m_row;
};

}  // namespace morvane
