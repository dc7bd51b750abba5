// Local bill numbers that a device gives when the back-office server cannot number a bill, and
// the test that tells such a provisional number from one of the shop's series.
#pragma once

#include <QString>

#include <cstdint>

namespace morvane {

// A local number is prefix "-" device "-" sequence, as in INV-A1B2-0007. The sync engine renames
// exactly the numbers that `isProvisional` accepts, so every number `billNo` makes must pass it:
// the prefix keeps its own "-" (it is the shop's chosen series), the device part is always four
// characters, and a counter past 9999 writes all of its digits.
class SyncIds final {
public:
    SyncIds() = delete;

    // The prefix is upper-cased and kept to A-Z, 0-9 and "-" ("INV" when nothing is left). The
    // device id is kept to A-Z and 0-9, cut to four and padded with "X" ("XXXX" when empty). A
    // sequence of 0 or less is written as 1, and is padded with "0" to at least four digits.
    static QString billNo(const QString& shortDeviceId, const QString& invoicePrefix, std::int64_t sequence);
    // The part of `billNo` before the sequence, "INV-A1B2-": worked out once, it makes every
    // number of its series through `billNoAfter` without the prefix's and device's cleaning.
    static QString billNoHead(const QString& shortDeviceId, const QString& invoicePrefix);
    // `billNo` of the series whose head `billNoHead` gave.
    static QString billNoAfter(const QString& head, std::int64_t sequence);

    // The first four characters of the install id without its dashes, upper-cased, padded with
    // "X"; "XXXX" for an empty id.
    static QString deviceShortFromUuid(const QString& deviceId);

    // True for a local number in any letter case. Never for a text with "/", the mark of the
    // server's numbers.
    static bool isProvisional(const QString& billNo);
};

}  // namespace morvane
