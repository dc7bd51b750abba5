// Grey placeholder boxes shown where a section is still loading: one box, a list of eight, or a
// grid of nine.
#pragma once

#include <QWidget>

namespace morvane {

class SectionSkeleton final : public QWidget {
public:
    SectionSkeleton(int width, int height, int cornerRadius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_radius;
};

// Eight full-width rows, 72 high.
class SectionSkeletonList final : public QWidget {
public:
    explicit SectionSkeletonList(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Nine cells in three columns, each 0.85 as wide as high; the height follows the width.
class SectionSkeletonGrid final : public QWidget {
public:
    explicit SectionSkeletonGrid(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace morvane
