// The business types that sign-up offers as cards: the server's list, else the last good one kept
// in the settings, else the list built into the program.
#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include "core/business/business_type_option.h"
#include "core/network/http_client.h"

namespace morvane {

// The server may change labels, texts, icons and order without an app update, but only ids that
// name a BusinessType are ever offered. The last good list lives under
// "business_types_catalog_v3" in the box "settings".
class BusinessTypeCatalog final {
public:
    BusinessTypeCatalog() = delete;

    // The server's list when it gives a usable one (which is then kept), else cachedOrFallback().
    // Never fails.
    static QCoro::Task<QList<BusinessTypeOption>> load(HttpClient http = HttpClient());
    // The kept list when it holds an entry, else the built-in one. Shown at once, before `load`.
    static QList<BusinessTypeOption> cachedOrFallback();
    // All thirteen types, in their order of offer.
    static QList<BusinessTypeOption> fallback();

    // The usable entries of a server's "items": objects whose id names a type exactly and whose
    // label is not empty, in the server's order, repeats kept. Anything but a list gives none.
    static QList<BusinessTypeOption> parseItems(const nlohmann::ordered_json& items);
};

}  // namespace morvane
