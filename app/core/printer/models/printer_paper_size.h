// The two thermal paper widths the shop can print on, and what each allows per line.
#pragma once

#include <QString>

namespace morvane {

// Stored by name ("mm58", "mm80").
enum class PrinterPaperSize { mm58, mm80 };

QString paperSizeName(PrinterPaperSize paper);   // "mm58"
QString paperSizeLabel(PrinterPaperSize paper);  // "58mm"
int paperWidthDots(PrinterPaperSize paper);      // 384 or 576 dots of 203 dpi
int paperCharsPerLine(PrinterPaperSize paper);   // 32 or 48 in the printer's own font
// "mm80" gives mm80; any other text, or none, the narrower paper that every printer takes.
PrinterPaperSize paperSizeFromStorage(const QString& name);

}  // namespace morvane
