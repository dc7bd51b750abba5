/*
 * Paints rounded grey boxes straight onto three widgets, without child widgets or layouts. The
 * single box fills the fixed size it is given, while the list and the grid work out their boxes
 * from the current width at each paint. Their size hints rest on the same constants as the
 * painting, so a change to one of these moves both together. The grid's height and its painted
 * cells share gridCellWidth for the same reason.
 */
#include "core/widgets/section_skeleton.h"

#include <QPainter>

namespace morvane {
namespace {

const QColor kFill(0xFFE6E9F0);
constexpr int kSpacing = 10;
constexpr int kRadius = 14;

constexpr int kListRows = 8;
constexpr int kListRowHeight = 72;
constexpr QMargins kListPadding(16, 8, 16, 24);

constexpr int kGridColumns = 3;
constexpr int kGridRows = 3;
constexpr double kCellAspect = 0.85;  // width over height
constexpr QMargins kGridPadding(12, 8, 12, 16);

void fillBox(QPainter& painter, const QRectF& box, double radius) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFill);
    painter.drawRoundedRect(box, radius, radius);
}

// What the side paddings and the two gaps leave, split in three: at 360 it is (360 - 24 - 20) / 3
// = 105.33. It stays a fraction, so the cells fill the row without a rounding gap at the right.
double gridCellWidth(int width) {
    return (width - kGridPadding.left() - kGridPadding.right() - (kGridColumns - 1) * kSpacing) /
           double(kGridColumns);
}

}  // namespace

SectionSkeleton::SectionSkeleton(int width, int height, int cornerRadius, QWidget* parent)
    : QWidget(parent), m_radius(cornerRadius) {
    setFixedSize(width, height);
}

void SectionSkeleton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    fillBox(painter, rect(), m_radius);
}

SectionSkeletonList::SectionSkeletonList(QWidget* parent) : QWidget(parent) {
    // The fixed vertical policy holds the list to the height of its hint, while the width may
    // grow.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SectionSkeletonList::sizeHint() const {
    // The height is 8 + 8 * 72 + 7 * 10 + 24 = 678. The width of 320 is only a preference, as the
    // rows stretch to whatever they get.
    return {320, kListPadding.top() + kListRows * kListRowHeight + (kListRows - 1) * kSpacing +
                     kListPadding.bottom()};
}

void SectionSkeletonList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inner = rect().marginsRemoved(kListPadding);
    for (int row = 0; row < kListRows; ++row) {
        fillBox(painter,
                QRectF(inner.left(), inner.top() + row * (kListRowHeight + kSpacing), inner.width(),
                       kListRowHeight),
                kRadius);
    }
}

SectionSkeletonGrid::SectionSkeletonGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts learn here that the height depends on the width; it goes with the hasHeightForWidth
    // override.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SectionSkeletonGrid::heightForWidth(int width) const {
    // At 360 a cell is 105.33 / 0.85 = 123.9 high, so the whole is 8 + 371.8 + 20 + 16 = 415.8.
    // That is rounded up to 416, so that the bottom is not cut.
    const double cellHeight = gridCellWidth(width) / kCellAspect;
    return qCeil(kGridPadding.top() + kGridRows * cellHeight + (kGridRows - 1) * kSpacing +
                 kGridPadding.bottom());
}

QSize SectionSkeletonGrid::sizeHint() const {
    return {360, heightForWidth(360)};
}

void SectionSkeletonGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The cells follow the width alone: a widget given more height than heightForWidth asks for
    // stays blank below them.
    const double cellWidth = gridCellWidth(width());
    const double cellHeight = cellWidth / kCellAspect;
    // Cells run row by row: number 5 falls in row 1, column 2, the last of the middle row.
    for (int i = 0; i < kGridRows * kGridColumns; ++i) {
        const int row = i / kGridColumns;
        const int column = i % kGridColumns;
        fillBox(painter,
                QRectF(kGridPadding.left() + column * (cellWidth + kSpacing),
                       kGridPadding.top() + row * (cellHeight + kSpacing), cellWidth, cellHeight),
                kRadius);
    }
}

}  // namespace morvane
