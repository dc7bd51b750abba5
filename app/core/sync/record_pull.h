// Merging the pulled lists of customers, customer payments, expenses, suppliers, purchase
// invoices, supplier payments and stock lots into their boxes: last writer wins by change stamp,
// a server copy replaces the stored record whole, and each list is written in one batch.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "core/sync/sync_json.h"

namespace morvane {

class SyncMeta;

enum class PulledRecordKind { customer, customerPayment, expense, supplier, purchase, supplierPayment, stockLot };

// The pull's key of a kind's list ("customers", ...), and its entity name ("customer", ...).
const char* pulledListKey(PulledRecordKind kind);
QString pulledEntity(PulledRecordKind kind);

// Applies the list that the pull holds under the kind's key (`value` may be anything, or none).
// A record whose incoming stamp is older than the local stamp is skipped; an equal stamp takes
// the server copy. A record marked deleted removes the stored one. A record that holds a value of
// the wrong kind is dropped alone and logged, so one bad record never stops a list, or the sync,
// for good. Box write errors (stowbox::StowboxError) reach the caller.
void applyPulledRecords(PulledRecordKind kind, const SyncJson* value, SyncMeta& meta);

// The kind whose entity name is `entity` ("customer", "expense", ...); none for another name.
std::optional<PulledRecordKind> pulledKindOf(const QString& entity);

// The server's copy of one record, kept over this device's own after a push conflict: it
// replaces the stored record whole, whatever the stamps, or removes it when it is a deletion.
// Its stamp and version are the caller's. A copy holding a value of the wrong kind throws
// std::invalid_argument and changes nothing.
void keepServerCopy(PulledRecordKind kind, const QString& id, const SyncJson& server, std::int64_t cut);

}  // namespace morvane
