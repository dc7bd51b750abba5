// The shop's backup file: one JSON object with "format" "morvane_shop_backup", "version" 1, the
// export time and the sections of records keyed by their ids, written with two spaces of indent.
// The sections of the first files come first and keep their forms, so a reader of those still
// reads these; the bills (as a push sends them), the stock ledger and the supplier payments
// follow. The restore reads the same keys.
#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include "core/backup/backup_snapshot.h"

namespace morvane {

inline constexpr const char* kBackupFormat = "morvane_shop_backup";
inline constexpr int kBackupVersion = 1;

// Pure: safe on a worker. Every section is present, empty when its box is.
nlohmann::ordered_json backupDocument(const BackupSnapshot& snapshot);
// The document as the file holds it: UTF-8, indented two spaces per level.
QByteArray backupFileBytes(const nlohmann::ordered_json& document);

// The records' objects, key by key as the file holds them.
nlohmann::ordered_json productBackupObject(const Product& product);

}  // namespace morvane
