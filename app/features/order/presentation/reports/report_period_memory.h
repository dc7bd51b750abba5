// The period the Reports screen showed last in this run, so that leaving Reports and coming back
// finds the period the shop was looking at, not Today.
#pragma once

#include <optional>

#include "features/order/domain/reports/report_filters.h"

namespace morvane {

class ReportPeriodMemory final {
public:
    // `filters` with the remembered period and dates; as given while nothing is remembered.
    ReportFilters applied(ReportFilters filters) const;
    void remember(const ReportFilters& filters);

private:
    struct Period {
        ReportDatePreset preset;
        std::optional<QDateTime> customStart;
        std::optional<QDateTime> customEnd;
    };
    std::optional<Period> m_period;
};

}  // namespace morvane
