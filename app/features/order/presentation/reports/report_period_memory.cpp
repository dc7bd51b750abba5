/*
 * Copies the preset and both custom dates together, in and out, so a remembered preset is never
 * paired with dates from another period.
 */
#include "features/order/presentation/reports/report_period_memory.h"

namespace morvane {

ReportFilters ReportPeriodMemory::applied(ReportFilters filters) const {
    if (!m_period) return filters;
    filters.datePreset = m_period->preset;
    filters.customStart = m_period->customStart;
    filters.customEnd = m_period->customEnd;
    return filters;
}

void ReportPeriodMemory::remember(const ReportFilters& filters) {
    m_period = Period{filters.datePreset, filters.customStart, filters.customEnd};
}

}  // namespace morvane
