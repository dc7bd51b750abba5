// Every reader of what comes from outside the program, fed thousands of damaged copies of a few
// good inputs through the call the program itself makes on a reply or a file: each answers with a
// value or refuses the way its caller expects, and never crashes, hangs or throws past its caller.
// The copies are seeded, so a failing input comes back at every run and is shown in the failure.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QTimer>

#include <exception>
#include <optional>
#include <random>

#include "core/backup/backup_document.h"
#include "core/backup/backup_restore.h"
#include "core/csv/csv_codec.h"
#include "core/data/stowbox_database.h"
#include "core/printer/relay/print_relay_codec.h"
#include "core/sync/sync_meta.h"
#include "core/utils/bounded_json.h"
#include "features/customer/domain/customer_csv.h"
#include "features/kitchen/data/kds_http_request.h"
#include "features/label_print/domain/label_print_template.h"
#include "features/product/data/product_csv.h"
#include "features/restaurant/data/qr_order_api.h"
#include "features/restaurant/domain/kot_ticket_json.h"
#include "tests/support/fake_clock.h"
#include "tests/support/input_mutator.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_test_shop.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::InputMutator;
using test::ScriptedReply;

// The input as a failure shows it: printable bytes as they are, others escaped, cut after 600.
std::string shown(const QByteArray& input) {
    // The cut counts input bytes, not characters of the result: an escaped byte takes four
    // characters, so 600 unprintable bytes show as 2,400 before the size note.
    std::string text;
    for (const char c : input.left(600)) {
        if (c >= 0x20 && c < 0x7f) {
            text += c;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            // The sign has to go before the shift, since a plain char may be signed and a high
            // byte would give a negative index. Byte 0xe2 becomes 226, whose halves 14 and 2 pick
            // 'e' and '2', shown as \xe2.
            const auto byte = static_cast<unsigned char>(c);
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
    }
    if (input.size() > 600) text += "… (" + std::to_string(input.size()) + " bytes)";
    return text;
}

// The dump is compact and keeps the keys in the order they are written below, because Json is the
// ordered kind. The seed bytes are therefore the same at every run, which a repeatable damaged
// copy depends on.
QByteArray bytes(const Json& json) {
    return QByteArray::fromStdString(json.dump());
}

// Runs `read` on `count` damaged inputs, then on every seed, and stops at the first input it
// fails on, so one fault is shown once with the input that made it.
template <class Read>
void fuzz(InputMutator mutator, const std::vector<QByteArray>& seeds, int count, Read read) {
    // The damaged inputs take the indexes below count and the seeds follow. With a count of 500
    // and two seeds, 500 and 501 are the untouched ones. Coming last, they also show that state
    // left behind by damaged inputs does not spoil a good one.
    for (int i = 0; i < count + static_cast<int>(seeds.size()); ++i) {
        const QByteArray input = i < count ? mutator.next() : seeds[static_cast<std::size_t>(i - count)];
        try {
            // The second argument is true for an untouched seed. A reader may refuse a damaged
            // copy, but the callbacks demand full success when this is set.
            read(input, i >= count);
        } catch (const std::exception& error) {
            // An exception that leaves the callback is a failure here and not the end of the test,
            // so the input that caused it can still be printed below. A refusal the caller expects
            // must be caught inside the callback.
            ADD_FAILURE() << "it threw \"" << error.what() << "\"";
        } catch (...) {
            ADD_FAILURE() << "it threw something that is no std::exception";
        }
        // HasFailure looks at the whole running test, fatal and non-fatal failures alike. An
        // ASSERT inside a callback only returns from that callback, so this check is what ends the
        // loop.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "the input " << i << " it failed on: " << shown(input);
            return;
        }
    }
}

// The task's value once it ended, with the event loop run only as long as it needs: the rig's
// usual wait naps between looks, which over thousands of replies would be most of the run.
template <class T>
T settled(QCoro::Task<T> task) {
    test::StartedTask<T> started(std::move(task));
    // Wakes the loop once it waited too long, so a reply that never ends fails the test.
    QDeadlineTimer deadline(30'000);
    QTimer guard;
    // WaitForMoreEvents blocks until something arrives, and the deadline is only looked at between
    // two calls. A tick each second bounds that wait, so a silent reply is given up about a second
    // after the 30 at the latest.
    guard.start(1'000);
    while (!started.done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return started.result();
}

// How deep a JSON text nests, read without building it (the event parser keeps its own stack);
// none for a text that is not JSON.
std::optional<int> depthOf(const QByteArray& text) {
    // Each handler returns true to go on parsing. Only the opening and closing of objects and
    // arrays move the depth; the other handlers are there because the interface requires them,
    // binary included, which JSON text has no form for.
    struct Depth final : nlohmann::json_sax<Json> {
        int depth = 0;
        int deepest = 0;
        bool opened() {
            // The level is raised before it is compared, so the outermost bracket counts as 1.
            // [[],{}] goes 1, 2, 1, 2, 1, 0 and gives 2, while a bare 12 opens nothing and gives
            // 0.
            deepest = std::max(deepest, ++depth);
            return true;
        }
        bool closed() {
            --depth;
            return true;
        }
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return opened(); }
        bool key(string_t&) override { return true; }
        bool end_object() override { return closed(); }
        bool start_array(std::size_t) override { return opened(); }
        bool end_array() override { return closed(); }
        // Returning false makes sax_parse report failure, which becomes the empty result below.
        // The parser would otherwise leave the decision to this handler, and no exception is
        // thrown on this path.
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
            return false;
        }
    } sax;
    // The parse is strict by default, so extra text after a complete value also counts as no JSON.
    if (!Json::sax_parse(text.begin(), text.end(), &sax)) return std::nullopt;
    return sax.deepest;
}

// The quotes belong to the tokens, so each one is a whole JSON string and can stand as a key or as
// a value.
const std::vector<QByteArray> kJsonTokens = {"\"id\"", "\"ok\"", "\"items\"", "\"payload\"",
                                             "\"updated_at_ms\""};

// A second, independent reading decides what is right for each input: depthOf tells whether the
// text is JSON and how deep it goes, and readBoundedJson has to agree. Because of this the damaged
// inputs are judged as strictly as the good ones, not merely checked for crashes.
TEST(OutsideReaderFuzz, BoundedJsonKeepsEveryTextWithinTheBoundAndRefusesTheRestForItsReason) {
    // The brackets inside the first seed's note are plain text and must not count as nesting. Its
    // real depth is 5: the root, orders, one order, its items, one item. The second seed reaches
    // 4, and the last two are bare values of depth 0.
    const std::vector<QByteArray> seeds = {
        R"({"ok":true,"orders":[{"id":7,"items":[{"qty":2,"price":60.5}]}],"note":"a [ { \" \\ b"})",
        R"([1,-2.5e3,null,true,"\u0939\u093f",{"a":[[],{}]}])", "\"plain text\"", "12"};
    fuzz(InputMutator(0x6a50'0001, seeds, kJsonTokens), seeds, 2'500,
         [](const QByteArray& input, bool isSeed) {
             const std::expected<Json, JsonReadFault> read = readBoundedJson(input);
             const std::optional<int> depth = depthOf(input);
             if (!depth) {
                 // The reason is left open here, since one text can be both broken and too deep,
                 // as a long run of opening brackets that never closes. Either fault is then a
                 // fair answer.
                 EXPECT_FALSE(read.has_value()) << "text that is no JSON was read";
             } else if (*depth > kMaxJsonDepth) {
                 // This has to be an ASSERT: asking an expected that holds a value for its error
                 // is undefined, so the callback must leave first.
                 ASSERT_FALSE(read.has_value()) << "a text " << *depth << " deep was read";
                 EXPECT_EQ(read.error(), JsonReadFault::tooDeep);
             } else {
                 ASSERT_TRUE(read.has_value()) << "JSON " << *depth << " deep was refused";
                 // The plain parse cannot refuse this text, because depthOf has just read it to
                 // the end with the same parser. Equality means the bound changes nothing in what
                 // is read.
                 EXPECT_EQ(*read, Json::parse(input.begin(), input.end()));
             }
             if (isSeed) {
                 EXPECT_TRUE(read.has_value());
             }
         });
}

// Over one shop, whose back office answers whatever the test gives it.
class OutsideReplyFuzz : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's records. Within one
    // test all inputs go to this same shop, and what one reply stored is there when the next one
    // arrives.
    test::SyncTestShop shop;
};

// Two shapes of reply are covered: a list of events, and a snapshot with a list for each kind of
// record. Damaged replies may leave half-sensible records in the shop, and the two good replies
// must still merge on top of them.
TEST_F(OutsideReplyFuzz, AnySyncPullReplyIsMergedOrRefusedAndNeverStopsTheNextPull) {
    // The customer's payload is an object and the product's is a string that holds JSON text, so
    // both forms a payload may take are damaged and read.
    const Json events = {
        {"ok", true},
        {"events",
         {{{"entity_type", "customer"},
           {"entity_id", "c1"},
           {"payload", {{"name", "Guest"}, {"mobile", "9876543210"}, {"updated_at_ms", 10}}}},
          {{"entity_type", "product"},
           {"entity_id", "p1"},
           {"payload", R"({"id":"p1","name":"Tata Salt","price":28,"stock":4.5,"updated_at_ms":11})"}}}},
        {"shop", {{"name", "Ganesh Stores"}, {"updated_at_ms", 12}}},
        {"label_templates", {{{"id", "adm-1"}, {"name", "Shelf"}, {"copies", 2}, {"updated_at_ms", 40}}}},
        {"next_cursor", 80},
        {"server_time_ms", 123'456}};
    const Json snapshot = {
        {"ok", true},
        {"products", {{{"id", "p2"}, {"name", "Tea"}, {"price", 10.5}, {"stock", 3}, {"updated_at_ms", 7}}}},
        {"customers", {{{"id", "c2"}, {"name", "Ravi"}, {"updated_at_ms", 3}}}},
        {"bills",
         {{{"id", "b1"},
           {"bill_no", "INV/1"},
           {"total", 21},
           {"items", {{{"product_id", "p2"}, {"name", "Tea"}, {"price", 10.5}, {"quantity", 2}}}},
           {"updated_at_ms", 5}}}},
        {"business_profile", {{"type", "restaurant"}}},
        {"peer_devices", {{{"device_id", "d2"}, {"device_name", "Counter 2"}, {"last_sync_ms", 9}}}},
        {"history", {{"bills_before_ms", 4}, {"bills_before_id", "b0"}}},
        {"server_time_ms", 123'457}};
    const std::vector<QByteArray> seeds = {bytes(events), bytes(snapshot)};
    // The route is registered once and captures this by reference, so it answers with whatever was
    // assigned last. Each round must set it before the pull starts.
    QByteArray answer;
    shop.server.on("GET", "/api/sync_pull",
                   [&](const test::RecordedRequest&) { return ScriptedReply::text(200, answer); });
    fuzz(InputMutator(0x6a50'0002, seeds, kJsonTokens), seeds, 500,
         [&](const QByteArray& input, bool isSeed) {
             answer = input;
             const SyncResult result = settled(shop.exchange.pull(QStringLiteral("token-1"), {}));
             // The input is read here a second time to learn which answer to expect. Text that
             // cannot be read, and JSON whose root is no object such as 12 or [], must give
             // exactly this message. For an object with odd contents only the absence of an
             // exception is required.
             const std::expected<Json, JsonReadFault> read = readBoundedJson(input);
             if (!read || !read->is_object()) {
                 EXPECT_EQ(result.message, "Pull failed: the server's answer could not be read");
             }
             // Whatever came before, a good reply lands whole.
             if (isSeed) {
                 EXPECT_TRUE(result.ok) << result.message.toStdString();
             }
         });
    // An ok result says nothing of what was written, so the boxes are looked at as well. Customer
    // c1 stands only in the events seed, c2 and p2 only in the snapshot, so both shapes must have
    // reached the store.
    EXPECT_TRUE(StowboxDatabase::customerBox().containsKey(stowbox::Key("c1")));
    EXPECT_TRUE(StowboxDatabase::customerBox().containsKey(stowbox::Key("c2")));
    EXPECT_TRUE(shop.product(QStringLiteral("p2")).has_value());
}

// The line between reading and refusing is drawn at the JSON itself: a reply that is JSON but has
// the wrong shape must still come back as a list, however short, and only unreadable text may
// throw.
TEST_F(OutsideReplyFuzz, AnyQrOrderListIsReadOrRefusedAsTheWatcherExpects) {
    const Json orders = {
        {"ok", true},
        {"orders",
         {{{"id", 7},
           {"order_no", "A7"},
           {"status", "new"},
           {"table_label", "T5"},
           {"customer_name", "Asha"},
           {"created_at", "2026-12-18T10:15:00Z"},
           {"total", 140},
           {"items",
            {{{"name", "Masala Dosa"}, {"qty", 2}, {"price", 60}},
             {{"name", "Tea"}, {"qty", 1}, {"price", 20}, {"amount", 20}}}}},
          {{"id", 8}, {"order_no", "A8"}, {"status", "accepted"}, {"items", Json::array()}}}}};
    const std::vector<QByteArray> seeds = {bytes(orders)};
    QByteArray answer;
    shop.server.on("GET", "/api/menu_orders",
                   [&](const test::RecordedRequest&) { return ScriptedReply::text(200, answer); });
    const QrOrderApi api({.token = [] { return std::optional<QString>(QStringLiteral("token-1")); }});
    const std::vector<QByteArray> tokens = {"\"qty\"", "\"price\"", "\"amount\"", "\"orders\"", "\"items\""};
    fuzz(InputMutator(0x6a50'0003, seeds, tokens), seeds, 500, [&](const QByteArray& input, bool isSeed) {
        answer = input;
        try {
            const QList<QrOrder> read = settled(api.list());
            if (isSeed) {
                // Order 8 has an empty item list and counts all the same, so both orders are
                // expected.
                EXPECT_EQ(read.size(), 2);
            }
        } catch (const QrOrderReplyError&) {
            // This also guards the seeds without asking for isSeed: they are readable, so a
            // refusal of one fails here. An exception of another type is not caught and is
            // reported by fuzz.
            EXPECT_FALSE(readBoundedJson(input).has_value()) << "a readable answer was refused";
        }
    });
}

TEST(OutsideReaderFuzz, AnyRelayedJobDecodesToACompleteRecordOrATicketErrorTheWatcherSkips) {
    // The bill is both the source of the seed and the value the decoded one is compared with, so
    // the untouched input checks a full round trip through billToRelay and billFromRelay.
    Bill bill;
    bill.id = QStringLiteral("b-A7");
    bill.billNo = QStringLiteral("A7");
    bill.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    bill.items = {BillLineItem{.name = "Tea", .price = 10, .quantity = 1},
                  BillLineItem{.name = "Dosa", .price = 60.5, .quantity = 2}};
    const Shop shopRecord{.name = "Ganesh"};
    const KotTicket ticket{.id = "k1", .kotNumber = 2, .lines = {{.name = "Dosa", .quantity = 1}}};
    const Json jobs = {
        {"ok", true},
        {"jobs",
         {{{"id", 7},
           {"kind", "bill"},
           {"payload",
            {{"bill", billToRelay(bill)}, {"shop", shopToRelay(shopRecord)}, {"copyType", "customer"}}}},
          {{"id", 8},
           {"kind", "kot"},
           {"payload",
            {{"kot", kotTicketToJson(ticket)}, {"lines", {kotTicketLineToJson(ticket.lines[0])}}}}}}}};
    const std::vector<QByteArray> seeds = {bytes(jobs)};
    fuzz(InputMutator(0x6a50'0004, seeds, kJsonTokens), seeds, 800,
         [&](const QByteArray& input, bool isSeed) {
             // The relay's list as the client reads it, each job's payload as the watcher reads it.
             const std::expected<Json, JsonReadFault> reply = readBoundedJson(input);
             // These early returns and skips are no failures. A reply without a usable job list,
             // or a job without an object as payload, gives the decoders nothing to read.
             if (!reply || !reply->is_object()) return;
             const auto list = reply->find("jobs");
             if (list == reply->end() || !list->is_array()) return;
             for (const Json& job : *list) {
                 if (!job.is_object()) continue;
                 const auto payload = job.find("payload");
                 if (payload == job.end() || !payload->is_object()) continue;
                 // The default is a Json, so the field is passed on whatever its type, and a
                 // missing one arrives as null. The kot job has no bill and so tests that case in
                 // every run. Both calls stand outside the try below: they may not throw at all,
                 // whatever they are given.
                 const Bill read = billFromRelay(payload->value("bill", Json()));
                 const Shop readShop = shopFromRelay(payload->value("shop", Json()));
                 // Only job 7 carries a bill. For job 8 the decoders were given null, and
                 // comparing that result with the bill would fail.
                 if (isSeed && job.value("kind", Json()) == "bill") {
                     EXPECT_EQ(read, bill);
                     EXPECT_EQ(readShop, shopRecord);
                 }
                 // RestaurantJsonError is the one refusal allowed for a ticket; anything else goes
                 // through to fuzz as a failure. If the ticket itself is refused, the lines of
                 // that job are not tried.
                 try {
                     if (const auto kot = payload->find("kot"); kot != payload->end())
                         (void)kotTicketFromJson(*kot);
                     if (const auto lines = payload->find("lines");
                         lines != payload->end() && lines->is_array())
                         for (const Json& line : *lines)
                             if (line.is_object()) (void)kotTicketLineFromJson(line);
                 } catch (const RestaurantJsonError&) {
                     EXPECT_FALSE(isSeed);
                 }
             }
         });
}

// These are the marks a CSV reader takes decisions on: separators, quotes, the three line endings,
// and the byte order marks of UTF-8 and of both UTF-16 orders. 1e999 is a well-formed number too
// large for a double.
const std::vector<QByteArray> kCsvTokens = {
    ",", ";", "\t", "\"",    "\"\"", "\r\n",         "\n",       "\r",
    "=", "'", "₹",  "1e999", "-0",   "\xef\xbb\xbf", "\xff\xfe", "\xfe\xff"};

TEST(OutsideReaderFuzz, AnyCustomerCsvImportsOrNamesItsBadRows) {
    // The first seed has commas, a quoted address with a comma in it and doubled quotes inside a
    // quoted note. The second has a byte order mark, semicolons, other column names, CRLF endings
    // and an empty line between its rows.
    const std::vector<QByteArray> seeds = {
        "Name,Mobile,GSTIN,Address,Credit limit,Opening due,Purchases,Paid,Outstanding,Notes,id\n"
        "Ravi Kumar,9876543210,,\"12, MG Road\",5000,120.5,0,0,120.5,\"said \"\"pay Friday\"\"\",c1\n"
        "Asha,98765 43211,29ABCDE1234F1Z5,,,,,,,,\n",
        "\xef\xbb\xbfname;phone;opening_due\r\nMeena;9000000001;75\r\n\r\nSuresh;9000000002;\r\n"};
    const QList<Customer> existing = {Customer{.id = "c1", .name = "Ravi", .mobile = "9876543210"}};
    // A fixed moment keeps the import independent of the day the test runs.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    fuzz(InputMutator(0x6a50'0005, seeds, kCsvTokens), seeds, 1'000,
         [&](const QByteArray& input, bool isSeed) {
             const CustomerCsvImport read =
                 CustomerCsv::importText(CsvCodec::decodeBytes(input), existing, now);
             // The set is filled while the changes are walked, so the second change for an id is
             // the one that fails, whether the id came from the file, from the existing customer
             // or was made for a new one.
             QSet<QString> ids;
             for (const CustomerCsvChange& change : read.changes) {
                 EXPECT_FALSE(change.customer.id.isEmpty());
                 EXPECT_FALSE(ids.contains(change.customer.id)) << "one customer changed twice";
                 ids.insert(change.customer.id);
             }
             if (isSeed) {
                 // Both seeds hold two customers. In the second, the empty line must not count as
                 // a row, and Suresh must not be dropped for his empty due.
                 EXPECT_EQ(read.changes.size(), 2);
             }
         });
}

TEST(OutsideReaderFuzz, AnyProductCsvImportsOrNamesItsBadRows) {
    // The first seed is what the program's own export writes, so it also checks that an exported
    // file can be imported again. The second is tab separated, with other column names, a quoted
    // name and several empty cells.
    const std::vector<QByteArray> seeds = {
        ProductCsv::exportText(
            {Product{
                 .id = "p1", .name = "Tata Salt 1 kg", .barcode = "8901058000290", .price = 28, .stock = 10},
             Product{.id = "p2", .name = "Tea, loose", .price = 240.75, .stock = 2.5}})
            .toUtf8(),
        "Item Name\tBarcode\tMRP\tSelling Price\tQty\r\nParle-G\t8901719101038\t10\t9.5\t100\r\n\"Amul "
        "\"\"Gold\"\"\"\t\t\t66\t\r\n"};
    // The first seed's p1 meets this product with a changed name and price (25 becomes 28), so it
    // counts as a change. The other rows are new products.
    const std::vector<Product> existing = {
        Product{.id = "p1", .name = "Salt", .barcode = "8901058000290", .price = 25}};
    fuzz(InputMutator(0x6a50'0006, seeds, kCsvTokens), seeds, 600, [&](const QByteArray& input, bool isSeed) {
        const ProductCsvImport read = ProductCsv::importText(CsvCodec::decodeBytes(input), existing);
        // Rows as a spreadsheet numbers them: none past the file's last line.
        const qsizetype lines = input.count('\n') + input.count('\r') + 1;
        for (const ProductCsvChange& change : read.changes) {
            EXPECT_GE(change.row, 1);
            // The limit is generous, since a CRLF adds two to it: two rows joined by one CRLF give
            // 1 + 1 + 1 = 3. It catches a row number that ran away, not one that is off by one.
            EXPECT_LE(change.row, lines);
        }
        if (isSeed) {
            EXPECT_EQ(read.changes.size(), 2);
        }
    });
}

TEST(OutsideReaderFuzz, AnyBackupFileReadsToAPlanOrIsRefusedWithItsReason) {
    // Some values have looser types than a record needs: the stock is the text "12" and isActive
    // is "yes". The expense has no id inside it, only its key e1. All of this must still read as
    // good.
    const Json backup = {
        {"format", kBackupFormat},
        {"products",
         {{"p1",
           {{"id", "p1"}, {"name", "Tata Salt"}, {"price", 28}, {"stock", "12"}, {"isActive", "yes"}}}}},
        {"customers",
         {{"c1",
           {{"id", "c1"},
            {"name", "Ravi"},
            {"mobile", "9876543210"},
            {"creditLimit", 500},
            {"updatedAtMs", 9}}}}},
        {"expenses",
         {{"e1", {{"title", "Rent"}, {"amount", 12000}, {"category", "rent"}, {"createdAtMs", 4}}}}},
        {"suppliers", {{"s1", {{"id", "s1"}, {"name", "Metro"}}}}}};
    const std::vector<QByteArray> seeds = {bytes(backup)};
    // This stands in for the product box: p1 is already stored with another name and price, and
    // every other id is unknown.
    const auto stored = [](const QString& id) -> std::optional<Product> {
        if (id != QLatin1String("p1")) return std::nullopt;
        return Product{.id = "p1", .name = "Salt", .price = 25};
    };
    const std::vector<QByteArray> tokens = {"\"id\"", "\"price\"", "\"createdAtMs\"", "\"products\"",
                                            "\"customers\""};
    fuzz(InputMutator(0x6a50'0007, seeds, tokens), seeds, 1'500, [&](const QByteArray& input, bool isSeed) {
        try {
            // fromUtf8 puts a replacement character where the bytes are no valid UTF-8, so damaged
            // bytes reach the reader as odd text and do not end the reading beforehand.
            const RestoreReading read = readBackup(QString::fromUtf8(input), stored, 1'700'000'000'000);
            if (isSeed) {
                // One product, one customer, one expense and one supplier make 4. A reading
                // without a plan gives -1, so it fails the comparison and the empty plan is not
                // dereferenced.
                EXPECT_EQ(read.plan ? read.plan->count() : -1, 4);
            }
            // A reading may come back without a plan and without throwing. For a damaged file that
            // is accepted, and there are no ids to check.
            if (!read.plan) return;
            // A plan is written whole: no id in it may fail its write part way.
            const auto expectStorable = [](const auto& section, const char* entity) {
                // The sections hold different record types, so the lambda is generic and relies
                // only on each entry having a record with an id. The entity name goes into the
                // check because the stamp's key is judged for both together.
                for (const auto& entry : section)
                    EXPECT_TRUE(SyncMeta::stampKeyFits(QString::fromLatin1(entity), entry.record.id))
                        << entity;
            };
            expectStorable(read.plan->products, "product");
            expectStorable(read.plan->customers, "customer");
            expectStorable(read.plan->customerPayments, "customer_payment");
            expectStorable(read.plan->expenses, "expense");
            expectStorable(read.plan->suppliers, "supplier");
            expectStorable(read.plan->purchaseInvoices, "purchase");
        } catch (const BackupRestoreError&) {
            EXPECT_FALSE(isSeed);
        }
    });
}

TEST(OutsideReaderFuzz, AnyLabelTemplateListReadsOrThrowsWhatItsStoreCatches) {
    const test::FakeClock clock;
    const Product tea{.id = "p1", .name = "Tea 250 g", .barcode = "8901058000290", .price = 120};
    // The seed is one list of two templates, a blank one and one made from a product, written by
    // the encoder itself, so the untouched input is a round trip.
    const std::vector<QByteArray> seeds = {
        LabelPrintTemplate::encodeList(
            {LabelPrintTemplate::blank(clock), LabelPrintTemplate::fromProduct(tea, clock)})
            .toUtf8()};
    const std::vector<QByteArray> tokens = {"\"copies\"", "\"layout\"", "\"fields\"", "\"xMm\"", "\"kind\""};
    fuzz(InputMutator(0x6a50'0008, seeds, tokens), seeds, 800, [&](const QByteArray& input, bool isSeed) {
        // The store reads a list that throws as none, and keeps the text aside.
        try {
            const std::vector<LabelPrintTemplate> read =
                LabelPrintTemplate::decodeList(QString::fromUtf8(input));
            if (isSeed) {
                EXPECT_EQ(read.size(), 2u);
            }
        } catch (const std::exception&) {
            // Any std::exception is accepted for a damaged list, unlike the single error type the
            // backup and order tests allow. Something thrown that is no std::exception still
            // reaches fuzz and fails.
            EXPECT_FALSE(isSeed);
        }
    });
}

TEST(OutsideReaderFuzz, AnyKitchenDisplayRequestReadsTheSameHoweverItsBytesArrive) {
    // One request has a query and a body, the other ends with its headers, so the reader has to
    // find the end of a request in both ways.
    const std::vector<QByteArray> seeds = {
        "POST /kds/bump?x=1 HTTP/1.1\r\nHost: 127.0.0.1:8731\r\nContent-Type: application/json\r\n"
        "Content-Length: 27\r\n\r\n{\"id\":\"k1\",\"status\":\"ready\"}",
        "GET /kds HTTP/1.1\r\nHost: localhost\r\n\r\n"};
    const std::vector<QByteArray> tokens = {
        "\r\n", "\r\n\r\n", ":",       " ", "Content-Length: ", "Transfer-Encoding: chunked\r\n",
        "-1",   "65537",    "HTTP/1.0"};
    // The cuts have their own generator, apart from the one that damages the input. Its fixed
    // start makes the pieces the same at every run, and it moves on from one input to the next, so
    // the cuts differ between inputs.
    std::mt19937_64 splits(0x6a50'0009);
    fuzz(InputMutator(0x6a50'000a, seeds, tokens), seeds, 800, [&](const QByteArray& input, bool isSeed) {
        KdsHttpRequest whole;
        const KdsHttpRequest::Progress once = whole.feed(input);
        // The same bytes as a socket may hand them over: in pieces of any size.
        KdsHttpRequest pieces;
        // The mid call stops at the end of the input, so the last piece may be shorter than drawn:
        // 20 bytes with draws of 16 and 9 are fed as 16 and 4. An empty input feeds no piece at
        // all, and its progress must still match.
        for (qsizetype at = 0; at < input.size();) {
            const qsizetype size = std::uniform_int_distribution<qsizetype>(1, 16)(splits);
            // The progress of each piece is ignored and feeding goes on to the last byte. A
            // request that is already complete or refused must therefore keep its state when more
            // bytes arrive, or the comparison below fails.
            pieces.feed(input.mid(at, size));
            at += size;
        }
        EXPECT_EQ(pieces.progress(), once);
        // Method, path and body are compared only for a complete request; for an unfinished or
        // refused one just the progress has to agree. The body limit holds however the bytes were
        // cut, since both bodies are equal.
        if (once == KdsHttpRequest::Progress::complete) {
            EXPECT_EQ(pieces.method(), whole.method());
            EXPECT_EQ(pieces.path(), whole.path());
            EXPECT_EQ(pieces.body(), whole.body());
            EXPECT_LE(whole.body().size(), KdsHttpRequest::kMaxBody);
        }
        if (isSeed) {
            EXPECT_EQ(once, KdsHttpRequest::Progress::complete);
        }
    });
}

}  // namespace
}  // namespace morvane
