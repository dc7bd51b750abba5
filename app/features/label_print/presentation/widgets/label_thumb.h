// A small drawing of a label for the lists: the label at its proportions, white with a thin
// border, painted by the label painter with the label's own sample product. Its pictures are
// decoded once, when it is first drawn, and go with it.
#pragma once

#include <QWidget>

#include <optional>

#include "core/printer/label/label_canvas_painter.h"
#include "features/label_print/domain/label_print_template.h"

namespace morvane {

class LabelThumb final : public QWidget {
    Q_OBJECT

public:
    // Without a template the box stays empty.
    explicit LabelThumb(std::optional<LabelPrintTemplate> label, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<LabelPrintTemplate> m_label;
    Product m_product;
    std::optional<LabelPictures> m_pictures;  // decoded at the first paint
};

}  // namespace morvane
