// Paper widths by name.
#include "core/printer/models/printer_paper_size.h"

namespace morvane {

QString paperSizeName(PrinterPaperSize paper) {
    return paper == PrinterPaperSize::mm80 ? QStringLiteral("mm80") : QStringLiteral("mm58");
}

QString paperSizeLabel(PrinterPaperSize paper) {
    return paper == PrinterPaperSize::mm80 ? QStringLiteral("80mm") : QStringLiteral("58mm");
}

int paperWidthDots(PrinterPaperSize paper) {
    // Both widths come to 12 dots a character with the counts below, 576 / 48 and 384 / 32, so
    // change the two functions together.
    return paper == PrinterPaperSize::mm80 ? 576 : 384;
}

int paperCharsPerLine(PrinterPaperSize paper) {
    return paper == PrinterPaperSize::mm80 ? 48 : 32;
}

PrinterPaperSize paperSizeFromStorage(const QString& name) {
    // The label "80mm" is not a stored name and would read as mm58.
    return name == QLatin1String("mm80") ? PrinterPaperSize::mm80 : PrinterPaperSize::mm58;
}

}  // namespace morvane
