// The shop record as sync moves it: the server's shop map merged into it, and an empty name
// filled in from the signed-in user.
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace morvane {

class SyncMeta;

class ShopSync final {
public:
    ShopSync() = delete;

    // Stores the server's shop map over the shop record as a whole. Keys are read camelCase
    // first and snake_case when that is absent or null. The logo and payment QR pictures of the
    // map are written into the shop's picture folder; a path in the map is never stored. Unless
    // `force`, a map stamped before the local shop changes nothing; an equal stamp takes the
    // server's copy. The shop is stamped as the server's with the map's "updated_at_ms" (now
    // when forced without one), and the map's "version" is kept for the next push's base.
    //
    // Throws std::invalid_argument when the map is no object, its stamp or version no number, or a
    // text or picture key holds another kind; nothing is stored then.
    static void applyMap(const nlohmann::ordered_json& map, bool force, SyncMeta& meta);

    // The shop's push object, when a shop record exists and was changed here after `since` (any
    // stamp when `since` is below 1) and not after `cut`, with the server's version it was
    // changed from as "base_version"; its logo and payment QR travel as pictures. A
    // shop never stamped is stamped with the cut, not queued: it goes with this push and counts as
    // pushed once the push succeeds.
    static QCoro::Task<std::optional<nlohmann::ordered_json>> payload(std::int64_t since, std::int64_t cut,
                                                                      SyncMeta& meta);

    // A missing or nameless stored shop gets the signed-in user's trimmed shop name, when that is
    // not empty, its other fields kept; stamped now and queued.
    static void seedFromSession(SyncMeta& meta);

    // The picture path to store: "" when a clear key holds true, 1, "1" or "true"; the stored
    // path, if its file is still usable, else "", when the first path key present is blank; the
    // restored file, else the stored path, otherwise.
    static QString resolvedMediaPath(const QStringList& clearKeys, const QString& storedPath,
                                     const nlohmann::ordered_json& map, const QStringList& pathKeys,
                                     const std::optional<QString>& restoredPath);
};

}  // namespace morvane
