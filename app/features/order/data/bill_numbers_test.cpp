// Bill numbers from the back office first, else from this device's counter; only local numbers
// move the counter and only server numbers go back to the server.
#include "features/order/data/bill_numbers.h"

#include <gtest/gtest.h>

#include "core/sync/sync_ids.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/account_call_test.h"
#include "tests/support/order_test_shop.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::finish;
using test::ScriptedReply;

// Drives the numbering through the order repository, with a scripted server on one side and the
// counter in the settings box on the other. A test sets the counter, scripts an answer, takes,
// commits or releases a number, and then looks at the number, the counter and the requests sent.
// Local numbers are built with this device code, so it has to match the install id of the test
// shop. The last test leaves the server out and fills the disk during a bill's save instead.
const QString kDevice = QStringLiteral("A1B2");

class BillNumbersTest : public test::AccountCallTest {
protected:
    // With a token present the server is asked first; tests about local numbers alone clear it.
    BillNumbersTest() { shop.token = QStringLiteral("token-1"); }

    QString local(std::int64_t sequence, const QString& prefix = QStringLiteral("INV")) const {
        return SyncIds::billNo(kDevice, prefix, sequence);
    }
    // Turns a failure into a text that no bill number equals, so a comparison fails with the
    // reason in view.
    QString next() {
        const std::expected<QString, Failure> number = finish(shop.repository().nextBillNo());
        if (!number) return QStringLiteral("failed: ") + number.error().message;
        return *number;
    }
    void setCounter(std::int64_t value, const QString& prefix = QStringLiteral("INV")) {
        shop.stock().boxes().settings.put(counterKey(prefix), stowbox::Value(value));
    }
    // Gives nothing for a counter that was never written, which the code under test itself treats
    // as 0.
    std::optional<std::int64_t> counter(const QString& prefix = QStringLiteral("INV")) {
        const auto stored = shop.stock().boxes().settings.get(counterKey(prefix));
        if (!stored) return std::nullopt;
        return stored->as<std::int64_t>();
    }
    // Spells the key out again instead of asking `BillNumbers` for it. A change to the stored key
    // then fails here, where in a shop it would start the series over.
    static stowbox::Key counterKey(const QString& prefix) {
        return stowbox::Key(("invoice_seq_" + prefix + "_" + kDevice).toStdString());
    }
    qsizetype requestsTo(const char* action) const {
        qsizetype count = 0;
        // Taking and releasing go to the same path, so only the action in the body tells them
        // apart.
        for (const test::RecordedRequest& request : server.requests())
            if (request.path == QLatin1String("/api/invoice_number") && request.json().value("action", "") == action)
                ++count;
        return count;
    }

    // Uses the HTTP client of the base class, so that the shop's requests arrive at the scripted
    // `server`.
    test::OrderTestShop shop{http};
};

TEST_F(BillNumbersTest, TheServersNumberIsUsedOnlyWhenItIsAUsableNumberOfItsSeries) {
    const struct {
        const char* name;
        ScriptedReply reply;
        const char* expected;  // null: the local number
    } answers[] = {
        {"a number of its series", ScriptedReply::json(200, {{"ok", true}, {"bill_no", " INV/25-26/0042 "}}),
         "INV/25-26/0042"},
        {"ok but no number", ScriptedReply::json(200, {{"ok", true}, {"bill_no", ""}}), nullptr},
        {"a number as a number", ScriptedReply::json(200, {{"ok", true}, {"bill_no", 42}}), nullptr},
        {"not ok", ScriptedReply::json(200, {{"ok", false}, {"bill_no", "INV/1"}}), nullptr},
        {"server error", ScriptedReply::json(500, {{"ok", true}, {"bill_no", "INV/1"}}), nullptr},
        {"not JSON", ScriptedReply::text(200, "INV/1"), nullptr},
        {"no slash: a local number's look-alike", ScriptedReply::json(200, {{"ok", true}, {"bill_no", "INV-A1B2-0007"}}),
         nullptr},
        {"longer than an invoice number may be",
         ScriptedReply::json(200, {{"ok", true}, {"bill_no", "INV/2025-2026/00042"}}), nullptr},
        {"characters a bill number never has",
         ScriptedReply::json(200, {{"ok", true}, {"bill_no", "INV/1\n=cmd|x"}}), nullptr},
    };
    // With the counter at 41, each refused answer must give 42. Nothing is committed in between,
    // so the same number comes up again for every case.
    setCounter(41);
    for (const auto& [name, reply, expected] : answers) {
        SCOPED_TRACE(name);
        server.on("POST", "/api/invoice_number", reply);
        EXPECT_EQ(next(), expected ? QString::fromLatin1(expected) : local(42));
    }
    EXPECT_EQ(counter(), 41) << "taking a number moves no counter";

    const test::RecordedRequest sent = *server.lastRequestTo(QStringLiteral("/api/invoice_number"));
    EXPECT_EQ(sent.method, "POST");
    // The server gets no prefix or counter value, only the action; the token travels in two
    // headers.
    EXPECT_EQ(sent.json(), (Json{{"action", "next"}}));
    EXPECT_EQ(sent.header("Authorization"), "Bearer token-1");
    EXPECT_EQ(sent.header("X-Api-Token"), "token-1");
}

TEST_F(BillNumbersTest, ASilentServerGivesTheLocalNumberAfterFourSeconds) {
    // The answer is valid but held back, so only the time limit can lead to the local number. No
    // counter is stored yet, hence number 1.
    server.on("POST", "/api/invoice_number", {.body = R"({"ok":true,"bill_no":"INV/1"})", .held = true});
    EXPECT_EQ(finishAfterTimeOut(shop.repository().nextBillNo()).value(), local(1));
}

TEST_F(BillNumbersTest, SignedOutTheServerIsNotAsked) {
    shop.token.clear();
    EXPECT_EQ(next(), local(1));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(BillNumbersTest, ThePrefixIsTheShopsInvoicePrefixKeptToLettersDigitsAndDashes) {
    shop.token.clear();
    EXPECT_EQ(next(), local(1)) << "no shop record";
    const struct {
        const char* prefix;
        // "inv/25" loses its slash and becomes "INV25"; an empty prefix and one of nothing but
        // other signs both end as "INV".
        const char* kept;
    } prefixes[] = {{"inv/25", "INV25"}, {"", "INV"}, {"*/#", "INV"}, {" ab-c ", "AB-C"}};
    for (const auto& [prefix, kept] : prefixes) {
        SCOPED_TRACE(prefix);
        shop.setInvoicePrefix(QString::fromLatin1(prefix));
        // Stores 6 under the kept prefix. Getting 7 shows that the counter's key uses the kept
        // prefix as well; with the raw one the counter would be missing and the number would be 1.
        setCounter(6, QString::fromLatin1(kept));
        EXPECT_EQ(next(), local(7, QString::fromLatin1(kept)));
    }
}

TEST_F(BillNumbersTest, CommitMovesTheCounterOnlyToOneOfItsNextThreeNumbers) {
    const struct {
        const char* name;
        QString billNo;
        // From 41, `commit` compares the number with those for 42, 43 and 44 and stores the one
        // that matches. Anything else, 45 included, leaves the counter as it was.
        std::int64_t counterAfter;
    } commits[] = {
        {"the next one", local(42), 42},
        {"three ahead", local(44), 44},
        {"four ahead", local(45), 41},
        {"the one it stands at", local(41), 41},
        {"a server number", QStringLiteral("INV/25-26/0044"), 41},
        {"another prefix's", local(42, QStringLiteral("CN")), 41},
        {"blank", QStringLiteral("  "), 41},
    };
    for (const auto& [name, billNo, counterAfter] : commits) {
        SCOPED_TRACE(name);
        // Set anew each time, because the cases that succeed move it.
        setCounter(41);
        shop.repository().commitBillNo(billNo);
        EXPECT_EQ(counter(), counterAfter);
    }
}

TEST_F(BillNumbersTest, ReleaseStepsBackOnlyFromTheCountersOwnNumberAndGivesServerNumbersBack) {
    server.on("POST", "/api/invoice_number", ScriptedReply::json(200, {{"ok", true}}));
    const struct {
        const char* name;
        QString billNo;
        std::int64_t counterBefore;
        std::int64_t counterAfter;
        qsizetype releasesSent;
    } releases[] = {
        {"the last committed", local(41), 41, 40, 0},
        {"taken but never committed", local(42), 41, 41, 0},
        {"a counter at 0", local(0), 0, 0, 0},
        {"a server number", QStringLiteral("INV/25-26/0041"), 41, 41, 1},
    };
    for (const auto& [name, billNo, before, after, sent] : releases) {
        SCOPED_TRACE(name);
        setCounter(before);
        // The server keeps the requests of earlier cases, so only the difference counts.
        const qsizetype earlier = requestsTo("release");
        finish(shop.repository().releaseBillNo(billNo));
        EXPECT_EQ(counter(), after);
        EXPECT_EQ(requestsTo("release") - earlier, sent);
    }
    const test::RecordedRequest sent = *server.lastRequestTo(QStringLiteral("/api/invoice_number"));
    EXPECT_EQ(sent.json(), (Json{{"action", "release"}, {"bill_no", "INV/25-26/0041"}}));
    EXPECT_EQ(sent.header("X-Api-Token"), "token-1");
}

TEST_F(BillNumbersTest, ACounterThatHoldsNoWholeNumberFailsTheNumberInsteadOfRestartingTheSeries) {
    shop.token.clear();
    // A text "41" is not taken for the number 41. Reading it as 0 instead would hand out numbers
    // that are already in use, so `counter` throws and the caller gets a failure.
    shop.stock().boxes().settings.put(counterKey(QStringLiteral("INV")), stowbox::Value("41"));
    EXPECT_TRUE(next().startsWith(QLatin1String("failed: ")));
}

// A bill that landed while the disk filled up, before its look-ups by number could be written,
// holds its number all the same: no number is handed out that it holds, and the look-ups are made
// again before the next one is.
TEST(BillNumbersOnAFullDiskTest, ANumberABillHoldsIsNeverHandedOutWhateverLookUpTheDiskRefused) {
    using Disk = stowbox::FaultInjectingFileSystem;
    int landedWithoutLookUps = 0;
    bool fired = true;
    // Lets the disk fill up one write later in each round, until a save finishes with no fault
    // fired; by then each write of the save has been the first to fail once.
    for (std::size_t nth = 1; fired; ++nth) {
        SCOPED_TRACE(testing::Message() << "the disk is full from write " << nth << " of the bill's save");
        test::OrderTestShop shop;
        auto disk = std::make_shared<Disk>();
        shop.restart(disk);
        // Taken while the disk still works, so it is the first number of an empty shop.
        const QString taken = test::finish(shop.repository().nextBillNo()).value();
        Bill bill{.id = QStringLiteral("b-1"),
                  .billNo = taken,
                  .items = {{.productId = QStringLiteral("custom-1"), .name = QStringLiteral("Tea"), .price = 10,
                             .quantity = 1}}};
        bill.subtotal = bill.total = bill.cashAmount = 10;
        // Persistent means that the writes after the nth fail too, as on a disk that stays full.
        disk->failNth(Disk::Operation::Write, nth, Disk::Persistence::Persistent);
        (void)shop.repository().saveBill(bill);
        fired = disk->faultsFired() > 0;

        const bool landed = shop.bills().containsKey(stowbox::Key("b-1"));
        // The bill is stored but the look-ups count differently: the state in which a search by
        // number could miss it.
        if (landed && !shop.bills().summaries().agreeWithCount(shop.bills().length())) ++landedWithoutLookUps;
        // A failure is acceptable here, since look-ups that cannot be made again must stop the
        // numbering; a number that comes back must not be the one the bill holds.
        const std::expected<QString, Failure> whileFull = test::finish(shop.repository().nextBillNo());
        if (landed && whileFull) {
            EXPECT_NE(*whileFull, taken) << "handed out while the disk is full";
        }
        disk->clearFaults();
        // A bill that landed holds number 1, so 2 follows even where the counter was left behind;
        // if it did not land, number 1 is still free and comes again.
        EXPECT_EQ(test::finish(shop.repository().nextBillNo()).value(),
                  landed ? SyncIds::billNo(kDevice, QStringLiteral("INV"), 2) : taken)
            << "once the space is back";
        EXPECT_EQ(shop.bills().numbered(taken).size(), landed ? 1u : 0u) << "the look-ups were made again";
    }
    // Without this check the test would also pass if no round ever stopped between the bill and
    // its look-ups.
    EXPECT_GT(landedWithoutLookUps, 0) << "the disk filled up between the bill and its look-ups";
}

}  // namespace
}  // namespace morvane
