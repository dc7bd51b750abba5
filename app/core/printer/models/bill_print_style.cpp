// Bill font and darkness by name.
#include "core/printer/models/bill_print_style.h"

namespace morvane {

// These words are what billPrintFontFromName compares with, so a word changed here must change
// there too, or a font stored under it reads back as normal.
QString billPrintFontName(BillPrintFont font) {
    switch (font) {
        case BillPrintFont::small:
            return QStringLiteral("small");
        case BillPrintFont::large:
            return QStringLiteral("large");
        case BillPrintFont::normal:
            break;
    }
    return QStringLiteral("normal");
}

// The match is exact, case and blanks included: "small" gives small, while "Small" gives normal.
BillPrintFont billPrintFontFromName(const QString& name) {
    if (name == QLatin1String("small")) return BillPrintFont::small;
    if (name == QLatin1String("large")) return BillPrintFont::large;
    return BillPrintFont::normal;
}

QString billPrintDarknessName(BillPrintDarkness darkness) {
    switch (darkness) {
        case BillPrintDarkness::light:
            return QStringLiteral("light");
        case BillPrintDarkness::dark:
            return QStringLiteral("dark");
        // Leaves the switch for the shared last return, which also answers for a value cast from
        // outside the enumeration.
        case BillPrintDarkness::normal:
            break;
    }
    return QStringLiteral("normal");
}

BillPrintDarkness billPrintDarknessFromName(const QString& name) {
    if (name == QLatin1String("light")) return BillPrintDarkness::light;
    if (name == QLatin1String("dark")) return BillPrintDarkness::dark;
    return BillPrintDarkness::normal;
}

}  // namespace morvane
