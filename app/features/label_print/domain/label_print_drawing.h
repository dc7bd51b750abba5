// A saved label as the print service draws it: its layout, at the stock's size, filled from the
// label's own sample product.
#pragma once

#include <QDateTime>

#include "core/printer/label/torvell_label_job.h"
#include "features/label_print/domain/label_print_template.h"

namespace morvane {

// `now` fills the date and time tokens of every copy.
LabelDrawing labelDrawingOf(const LabelPrintTemplate& label, const QDateTime& now);

}  // namespace morvane
