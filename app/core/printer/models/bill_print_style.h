// How receipts look on paper: the size of the bill's text and how dark the printer burns it.
#pragma once

#include <QString>

namespace morvane {

// Both stored by name; any other stored text reads as `normal`.
enum class BillPrintFont { small, normal, large };
enum class BillPrintDarkness { light, normal, dark };

QString billPrintFontName(BillPrintFont font);
BillPrintFont billPrintFontFromName(const QString& name);
QString billPrintDarknessName(BillPrintDarkness darkness);
BillPrintDarkness billPrintDarknessFromName(const QString& name);

}  // namespace morvane
