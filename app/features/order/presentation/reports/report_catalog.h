// The report categories of the Reports screen, the report types under each in the order their
// cards show, and each type's card label, header title and accent colour.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "features/order/domain/reports/report_type.h"

namespace morvane {

enum class ReportCategory { sales, profit, inventory, purchase, payments, expenses, gst, restaurant };

struct ReportCard {
    ReportType type;
    QString label;  // on the card: "Day end"
    QString title;  // in the header while chosen: "Day End Report"
};

class ReportCatalog final {
public:
    ReportCatalog() = delete;

    static QList<ReportCategory> allCategories();
    static QString categoryLabel(ReportCategory category);
    static const QList<ReportCard>& cardsOf(ReportCategory category);
    static ReportCategory categoryOf(ReportType type);
    static QString title(ReportType type);
    // Sales follows the scheme's primary colour and running orders its dark one; the rest are fixed.
    static QColor accentColor(ReportType type);
};

}  // namespace morvane
