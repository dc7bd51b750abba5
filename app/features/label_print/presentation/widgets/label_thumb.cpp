/*
 * Paints a small preview of a label, scaled to fit inside a rounded frame, with the same painter
 * class the layout code provides. The template and its sample product are fixed at construction,
 * and the decoded pictures are kept after the first paint that needs them.
 */
#include "features/label_print/presentation/widgets/label_thumb.h"

#include <QPainter>
#include <QPainterPath>

#include "core/printer/label/label_images.h"
#include "core/theme/app_fixed_colors.h"
#include "features/label_print/presentation/widgets/label_design_canvas.h"

namespace morvane {

LabelThumb::LabelThumb(std::optional<LabelPrintTemplate> label, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)) {
    // Reads the member, because the parameter has already been moved from.
    if (m_label) m_product = m_label->previewProduct();
    setMinimumSize(80, 60);
}

void LabelThumb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // Half a pixel of inset puts the one-pixel line on whole pixels.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(frame, QColor(0xF1, 0xF5, 0xF9));
    painter.setPen(QPen(AppFixedColors::color(AppFixedColors::kBorder), 1));
    painter.drawPath(frame);
    if (!m_label) return;
    const QRectF space = QRectF(rect()).adjusted(8, 8, -8, -8);
    const LabelLayout& layout = m_label->layout;
    const QRect label = LabelDesignCanvas::fitted(space.size(), layout.widthMm, layout.heightMm)
                            .translated(space.topLeft())
                            .toAlignedRect();
    // Leaves before the decoding below, so a box with no room for the label costs nothing.
    if (label.isEmpty()) return;
    if (!m_pictures) m_pictures = LabelImages::decode(layout);
    painter.fillRect(label, Qt::white);
    // Keeps the shifted origin and the switched-off smoothing to the label itself; the border
    // afterwards is drawn in widget coordinates again.
    painter.save();
    painter.translate(label.topLeft());
    painter.setRenderHint(QPainter::Antialiasing, false);
    LabelCanvasPainter(layout, m_product, false, *m_pictures, QDateTime::currentDateTime()).paint(painter, label.size());
    painter.restore();
    painter.setPen(QPen(QColor(0x33, 0x41, 0x55), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(label).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace morvane
