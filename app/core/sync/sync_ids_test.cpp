// Local bill numbers: their shape, and that the recogniser accepts every number the maker makes.
#include "core/sync/sync_ids.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace morvane {
namespace {

// One row of the table: the inputs of a billNo call and the exact text expected back. The name
// only labels the row when it fails.
struct BillNoCase {
    const char* name;
    const char* device;
    const char* prefix;
    // 64 bits wide, so that a row can hold INT64_MAX, whose 19 digits must all be written.
    std::int64_t sequence;
    const char* number;
};

// Every row's number must also pass isProvisional: numbers that the sync engine cannot recognise
// never join the shop's series and are not marked on receipts.
const BillNoCase kBillNos[] = {
    {"plain", "A1B2", "INV", 7, "INV-A1B2-0007"},
    {"zero sequence", "A1B2", "INV", 0, "INV-A1B2-0001"},
    {"negative sequence", "A1B2", "INV", -5, "INV-A1B2-0001"},
    {"four digits", "A1B2", "INV", 9999, "INV-A1B2-9999"},
    {"counter past 9999", "A1B2", "INV", 10000, "INV-A1B2-10000"},
    {"huge counter", "A1B2", "INV", 123456789012, "INV-A1B2-123456789012"},
    {"largest counter", "A1B2", "INV", INT64_MAX, "INV-A1B2-9223372036854775807"},
    {"empty prefix", "A1B2", "", 3, "INV-A1B2-0003"},
    {"all-symbol prefix", "A1B2", "#@/ ", 3, "INV-A1B2-0003"},
    {"lower-case prefix with slash", "A1B2", "gst/24", 3, "GST24-A1B2-0003"},
    {"prefix with dash", "A1B2", "my-shop", 12, "MY-SHOP-A1B2-0012"},
    {"prefix of a dash", "A1B2", "-", 1, "--A1B2-0001"},
    {"prefix ending in a dash", "A1B2", "SHOP-", 1, "SHOP--A1B2-0001"},
    {"short device part", "ab", "INV", 7, "INV-ABXX-0007"},
    {"empty device part", "", "INV", 7, "INV-XXXX-0007"},
    {"symbol device part", " -/ ", "INV", 7, "INV-XXXX-0007"},
    {"long device part", " f47ac10b ", "INV", 7, "INV-F47A-0007"},
    {"device with symbols inside", "a-b_c", "INV", 7, "INV-ABCX-0007"},
};

// Each row checks the maker against a fixed text and then feeds the result to the recogniser. For
// " f47ac10b " the device is trimmed, upper-cased and cut to F47A, giving INV-F47A-0007.
TEST(SyncIds, BillNoMakesNumbersThatIsProvisionalAccepts) {
    for (const BillNoCase& c : kBillNos) {
        SCOPED_TRACE(c.name);
        // The device comes before the prefix here, the reverse of their order in the number; both
        // are QString, so a swap would still compile.
        const QString number =
            SyncIds::billNo(QString::fromUtf8(c.device), QString::fromUtf8(c.prefix), c.sequence);
        EXPECT_EQ(number, QString::fromUtf8(c.number));
        EXPECT_TRUE(SyncIds::isProvisional(number)) << number.toStdString();
    }
}

// Dashes go before the cut to four: "-f4-7-ac" becomes "f47ac", then F47A. An id of only dashes or
// spaces ends up empty and is padded to XXXX.
TEST(SyncIds, DeviceShortFromUuidTakesFourCharactersWithoutDashes) {
    struct Case {
        const char* id;
        const char* shortId;
    };
    const Case cases[] = {
        {"f47ac10b-58cc-4372-a567-0e02b2c3d479", "F47A"},
        {"-f4-7-ac", "F47A"},
        {"ab", "ABXX"},
        {"", "XXXX"},
        {"----", "XXXX"},
        {"  ", "XXXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(SyncIds::deviceShortFromUuid(QString::fromUtf8(c.id)), QString::fromUtf8(c.shortId));
    }
}

// The refused rows each break one part of the shape. "-A1B2-0007" fails because the prefix needs
// at least one character before its dash, whereas "--A1B2-0001" in the table above passes with "-"
// as its prefix. Four is the least number of digits, not the exact one, so 00070 is accepted.
TEST(SyncIds, IsProvisionalRefusesServerNumbersAndOtherShapes) {
    struct Case {
        const char* number;
        bool provisional;
    };
    const Case cases[] = {
        {" inv-a1b2-0007 ", true},  // upper-cased and trimmed first
        {"INV-A1B2-00070", true},
        {"INV/24-25/0007", false},
        {"INV-A1B2-0007/1", false},
        {"", false},
        {"   ", false},
        {"INV-A1B-0007", false},
        {"INV-A1B2C-0007", false},
        {"INV-A1B2-007", false},
        {"INV-A1B2-00A7", false},
        {"-A1B2-0007", false},
        {"INV-A1B2-\u0661\u0662\u0663\u0664", false},  // Arabic-Indic digits are not 0-9
        {"A1B2-0007", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(SyncIds::isProvisional(QString::fromUtf8(c.number)), c.provisional);
    }
}

}  // namespace
}  // namespace morvane
