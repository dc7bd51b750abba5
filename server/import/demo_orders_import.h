// A demo shop's order tokens, guests' QR orders with their table visits, and the print jobs still
// waiting for its printing counter, moved into the server's database, so the shop's counters go on
// with the same token series, the same open visits and every job still to print.
#pragma once

#include <cstdint>

#include "server/import/demo_folder.h"

namespace morvane::server {

class SqlConnection;
struct DemoImportSummary;

// In the caller's transaction, for the demo account `shopId`, whose shop is written already.
// Orders and jobs keep their ids, and each series of the shop goes on past them.
void importDemoOrders(SqlConnection& sql, std::int64_t shopId, const DemoFolder& demo, std::int64_t nowMs,
                      DemoImportSummary& summary);

}  // namespace morvane::server
