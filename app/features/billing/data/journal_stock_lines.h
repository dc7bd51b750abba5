// Stock lines as the checkout journal keeps them: one JSON object per line.
#pragma once

#include <QList>

#include <nlohmann/json_fwd.hpp>

#include "features/inventory/domain/sale_stock_line.h"

namespace morvane {

class JsonTextWriter;

// The lines as a run of objects, each in the form below, for a list the caller has opened: the
// product and the quantity always, the other fields only where they hold more than "" or 0.
void writeJournalLines(JsonTextWriter& out, const QList<SaleStockLine>& lines);
// The same lines as a document list, for a journal edited as a document.
nlohmann::ordered_json journalLinesJson(const QList<SaleStockLine>& lines);

// Leniently: entries that are not objects are skipped, missing fields take "" or 0, and lines
// without a product id or without a quantity above 0 are dropped; anything but an array gives no
// lines. A field of another type throws JournalFormatError.
QList<SaleStockLine> journalLines(const nlohmann::ordered_json& array);

}  // namespace morvane
