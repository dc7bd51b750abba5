// The kitchen ticket handlers' services as the program runs them: the shop's saved printers, the
// print service, the back office's staff rings and the activity log.
#pragma once

#include "features/restaurant/data/qr_order_api.h"
#include "features/restaurant/presentation/bloc/kot_services.h"

namespace morvane {

class ActivityLog;
class PrinterService;

// Everything borrowed lives as long as the program.
KotServices programKotServices(PrinterService& printer, QrOrderApi staffRings, ActivityLog& activity);

}  // namespace morvane
