// Kitchen tickets written and read back, and the values that make a ticket unreadable.
#include "features/restaurant/domain/kot_ticket_json.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// A ticket with most fields filled, so that a key missing on either side of the conversion shows
// up as a difference in the round trip.
KotTicket ticket() {
    // The name is not ASCII and the time ends in 123 ms, so lost UTF-8 or times cut to seconds
    // would be noticed.
    KotTicketLine tea{.lineId = "l1", .productId = "p1", .name = "चाय", .quantity = 2, .note = "less sugar",
                      .category = "Drinks", .prepStatus = KotPrepStatus::ready,
                      .readyAt = QDateTime::fromMSecsSinceEpoch(1'717'225'200'123), .readyBy = "Ravi"};
    // The job has failed while the ticket below is printed: the two statuses are stored apart.
    KotPrinterJob job{.id = "j1", .printerId = "kitchen", .printerName = "Kitchen", .printerMac = "COM7",
                      .lines = {tea}, .printStatus = KotPrintStatus::failed, .attemptCount = 2,
                      .printedAt = std::nullopt, .printError = QStringLiteral("paper out")};
    // The second line leaves most fields at their defaults, so empty texts and an absent readyAt
    // make the round trip too.
    return {.id = "k1", .kotNumber = 3, .createdAt = QDateTime::fromMSecsSinceEpoch(1'717'225'100'000),
            .lines = {tea, KotTicketLine{.name = "Samosa", .quantity = 1}}, .printerJobs = {job},
            .printStatus = KotPrintStatus::printed, .printError = std::nullopt};
}

TEST(KotTicketJsonTest, ATicketReadsBackAsWritten) {
    const KotTicket written = ticket();
    // The defaulted operator== compares field by field, down through the jobs and their lines.
    EXPECT_EQ(kotTicketFromJson(kotTicketToJson(written)), written);
    EXPECT_TRUE(kotTicketToJson(written)["printError"].is_null());
    EXPECT_FALSE(kotTicketToJson(written).contains("voidsSent")) << "a sent ticket keeps the form it always had";
    KotTicket voided = written;
    voided.printStatus = KotPrintStatus::cancelled;
    voided.voidsSent = true;
    EXPECT_EQ(kotTicketFromJson(kotTicketToJson(voided)), voided);
}

TEST(KotTicketJsonTest, WeighedQuantitiesKeepTheirThousandthsAndCountedOnesStayIntegers) {
    struct Case {
        double quantity;
        const char* written;
        double read;
    };
    // 1.2345 is 1234.5 thousandths and rounds to 1.235, while 0.0004 is under half a thousandth
    // and becomes 0.
    const Case cases[] = {{2, "2", 2}, {0.4, "0.4", 0.4}, {1.2345, "1.235", 1.235}, {0.0004, "0", 0}, {3.0, "3", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const Json json = kotTicketLineToJson({.quantity = c.quantity});
        // A double of 3.0 would be dumped as "3.0", so the expected "3" proves that an integer was
        // stored.
        EXPECT_EQ(json["quantity"].dump(), c.written);
        EXPECT_DOUBLE_EQ(kotTicketLineFromJson(json).quantity, c.read);
    }
    // What an older counter relayed, and a stray fraction, read to the thousandth.
    EXPECT_DOUBLE_EQ(kotTicketLineFromJson({{"quantity", 0.25000001}}).quantity, 0.25);
    EXPECT_DOUBLE_EQ(kotTicketLineFromJson({{"quantity", 4}}).quantity, 4);
}

TEST(KotTicketJsonTest, MissingAndNullValuesTakeTheDefaultsAndStrayElementsAreSkipped) {
    // The list holds a number, an object and a text, of which only the object can be a line; the
    // 3.9 is cut to 3, not rounded to 4.
    const Json json = {{"id", nullptr}, {"kotNumber", 3.9}, {"lines", {1, {{"name", "Tea"}}, "x"}},
                       {"printerJobs", nullptr}, {"printStatus", "PRINTED"}};
    const KotTicket read = kotTicketFromJson(json);
    EXPECT_EQ(read.id, "");
    EXPECT_EQ(read.kotNumber, 3);
    EXPECT_EQ(read.createdAt.toMSecsSinceEpoch(), 0);
    // ASSERT stops the test here, since the next check reads lines[0].
    ASSERT_EQ(read.lines.size(), 1);
    EXPECT_EQ(read.lines[0].name, "Tea");
    EXPECT_TRUE(read.printerJobs.isEmpty());
    EXPECT_EQ(read.printStatus, KotPrintStatus::pending);  // names are matched exactly
}

TEST(KotTicketJsonTest, AValueOfTheWrongTypeMakesTheTicketUnreadable) {
    // The extra braces in the fourth case make a list of one line whose quantity is a text, so the
    // error comes from inside a nested record and still fails the whole ticket.
    const Json cases[] = {
        {{"id", 7}},
        {{"kotNumber", "3"}},
        {{"lines", {{"name", "Tea"}}}},  // an object where a list belongs
        {{"lines", {{{"quantity", "2"}}}}},
        Json::array(),
    };
    for (const Json& json : cases) {
        SCOPED_TRACE(json.dump());
        EXPECT_THROW(kotTicketFromJson(json), RestaurantJsonError);
    }
}

}  // namespace
}  // namespace morvane
