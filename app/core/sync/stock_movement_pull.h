// Merging pulled stock movements into the ledger, and moving the local stock of a product by the
// movements another counter made, exactly once.
#pragma once

#include <QSet>
#include <QString>

#include "core/sync/sync_json.h"

namespace morvane {

class SyncMeta;

// `list` is the pull's "stock_movements". `knownProducts` are the products stored before the
// pull; `appliedProducts` those whose record this pull wrote (their stock is the server's figure
// already). A movement older than the stored one's stamp is skipped, a deletion removes the
// stored movement (and moves no stock), any other replaces it. A movement new to this device, of
// a known product, moves that product's stock by its signed delta, unless the product's record
// came in this pull with a figure that already holds it; the stock write stamps nothing. One bad
// movement is dropped alone and logged. Box write errors reach the caller.
void applyPulledMovements(const SyncJson& list, const QSet<QString>& knownProducts,
                          const QSet<QString>& appliedProducts, SyncMeta& meta);

}  // namespace morvane
