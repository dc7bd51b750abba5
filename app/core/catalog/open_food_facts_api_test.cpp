// The barcode look-up against four scripted databases on the test server: which codes are tried
// where and in what order, how answers, failures and time-outs become hits and misses, and which
// photos are fetched.
#include "core/catalog/open_food_facts_api.h"

#include <gtest/gtest.h>

#include "tests/support/fake_back_office.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using nlohmann::ordered_json;
using test::ScriptedReply;

// Path prefixes on the one test server, each standing for a database. The order must match the
// names in api(), which pairs the two lists by index.
const QStringList kSites{"food", "products", "beauty", "pets"};

TEST(OpenFoodFactsApi, NormalisesTypedAndScannedCodes) {
    struct Case {
        const char* text;
        std::optional<QString> code;
    };
    // The first three are codes once blanks, line ends and dashes are removed; the others fall
    // through to the search for a run. "1234567" is one digit short, and the letters in the last
    // case leave two runs of only 4 digits.
    const Case cases[] = {
        {"890 1234-567890", "8901234567890"},
        {" 8901234567890\r\n", "8901234567890"},
        {"12345678", "12345678"},
        {"1234567", std::nullopt},
        {"tea", std::nullopt},
        {"batch 123456789 ean 8901234567890", "8901234567890"},  // the longest run
        {"a12345678b87654321", "12345678"},                      // equally long: the first
        {"code 12345678901234567890", "12345678901234"},         // a run beyond 14 gives its first 14
        {"1234-abc-5678", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OpenFoodFactsApi::normalize(c.text), c.code);
        // The yes-or-no form must agree with normalize() for every text, the refused ones
        // included.
        EXPECT_EQ(OpenFoodFactsApi::isRetailBarcode(c.text), c.code.has_value());
    }
    // The 12-digit code gains a zero and the 13-digit one loses it, so both lead to the same pair,
    // each starting with the code as given.
    EXPECT_EQ(OpenFoodFactsApi::codeVariants("036000291452"), (QStringList{"036000291452", "0036000291452"}));
    EXPECT_EQ(OpenFoodFactsApi::codeVariants("0036000291452"),
              (QStringList{"0036000291452", "036000291452"}));
    // A 13-digit code without a leading 0 has no second form. Later tests use this very code to
    // get exactly one request per database.
    EXPECT_EQ(OpenFoodFactsApi::codeVariants("8901234567890"), QStringList{"8901234567890"});
    EXPECT_EQ(OpenFoodFactsApi::codeVariants("12345678"), QStringList{"12345678"});
}

TEST(OpenFoodFactsApi, TheUserAgentNamesTheVersionAndTheContact) {
    // Only the two ends are checked, because the version between them is whatever the program
    // reports.
    EXPECT_TRUE(OpenFoodFactsApi::userAgent("1800-11-22").startsWith("Morvane/"));
    EXPECT_TRUE(OpenFoodFactsApi::userAgent("1800-11-22").endsWith(" (1800-11-22)"));
    const OpenFoodFactsApi::Options built = OpenFoodFactsApi::buildOptions();
    // A fatal check, as the next line reads index 3.
    ASSERT_EQ(built.sites.size(), 4);
    EXPECT_EQ(built.sites[3].source, "Open Pet Food Facts");
    for (const OpenFoodFactsSite& site : built.sites) EXPECT_EQ(site.address.scheme(), "https");
}

// Runs real look-ups against a local server that records each request, with a fake timer source so
// that time-outs need no real waiting.
class OpenFoodFactsLookupCallTest : public ::testing::Test {
protected:
    OpenFoodFactsApi api() {
        OpenFoodFactsApi::Options options{
            .sites = {}, .userAgent = "Morvane/test (1800)", .timers = &m_timers};
        const QStringList names{"Open Food Facts", "Open Products Facts", "Open Beauty Facts",
                                "Open Pet Food Facts"};
        // Each address carries a path of its own, such as "/food", and the request path must be
        // appended to it and not replace it.
        for (qsizetype i = 0; i < kSites.size(); ++i)
            options.sites.append({names[i], QUrl(m_server.url().toString() + "/" + kSites[i])});
        return OpenFoodFactsApi(options);
    }
    static QString productPath(const QString& site, const QString& code) {
        return "/" + site + "/api/v2/product/" + code;
    }
    // Called again for the same code, this has to override the earlier reply; the tests that loop
    // over cases depend on it.
    void answerEverywhere(const QString& code, const ScriptedReply& reply) {
        for (const QString& site : kSites) m_server.on("GET", productPath(site, code), reply);
    }
    OpenFoodFactsLookupResult look(const QString& text) { return test::finish(api().lookup(text)); }
    // A look-up whose held requests each run out of time in turn.
    OpenFoodFactsLookupResult lookTimingOut(const QString& text, int heldRequests) {
        // Requests held by an earlier look-up still count, so the new ones are measured from here.
        const qsizetype heldBefore = m_server.heldCount();
        // The temporary from api() is gone after this statement while the look-up is still
        // running. That works because lookup() gives its task a copy of the options.
        test::StartedTask<OpenFoodFactsLookupResult> call(api().lookup(text));
        for (int i = 0; i < heldRequests; ++i) {
            // Time may move only once the request is waiting at the server. Advanced earlier, the
            // clock would not run out the timer of this request, and the loop would fall out of
            // step.
            if (!QTest::qWaitFor([&] { return m_server.heldCount() > heldBefore + i; }))
                throw std::runtime_error("the request never reached the server");
            // Ends the one request in flight; the look-up then asks the next database, which the
            // following round waits for.
            m_timers.advance(OpenFoodFactsApi::kRequestTimeoutMs);
        }
        return call.result();
    }
    QStringList requestedPaths() const {
        QStringList paths;
        for (const test::RecordedRequest& request : m_server.requests()) paths << request.path;
        return paths;
    }

    // The smallest reply that fetchProduct() takes as a known product: status 1 and a product
    // object.
    static ScriptedReply found(const ordered_json& product) {
        return ScriptedReply::json(200, {{"status", 1}, {"product", product}});
    }

    test::FakeBackOffice m_server;
    test::FakeTimerSource m_timers;
};

TEST_F(OpenFoodFactsLookupCallTest, ATwelveDigitCodeIsTriedEverywhereThenWithALeadingZero) {
    // No reply is scripted here, and the result shows that the server's default counts as an
    // answer, not as a failure.
    const OpenFoodFactsLookupResult result = look("036000291452");

    EXPECT_EQ(result, OpenFoodFactsLookupResult(OpenFoodFactsMiss::notFound));
    QStringList expected;
    // The code is the outer loop: all four databases see the 12 digits before any sees the 13,
    // eight requests in all.
    for (const char* code : {"036000291452", "0036000291452"})
        for (const QString& site : kSites) expected << productPath(site, code);
    EXPECT_EQ(requestedPaths(), expected);
    const test::RecordedRequest& first = m_server.requests().front();
    EXPECT_EQ(first.header("User-Agent"), "Morvane/test (1800)");
    EXPECT_TRUE(
        first.query.queryItemValue("fields").startsWith("product_name,product_name_en,product_name_hi,"));
    // Nothing that belongs to the shop's own sign-in may go to these public databases.
    EXPECT_EQ(first.header("Authorization"), std::nullopt);
}

TEST_F(OpenFoodFactsLookupCallTest, TheFirstDatabaseWithANameOrPhotoAnswersAndTheSearchStops) {
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x');
    // A failure at the first database must not end the search.
    m_server.on("GET", productPath("food", "8901234567890"), ScriptedReply::text(500, "busy"));
    m_server.on("GET", productPath("products", "8901234567890"),
                found({{"product_name", " NULL "}, {"generic_name", "  "}}));  // nothing usable
    // The null name is passed over and the brand, trimmed, becomes the name. The photo address is
    // plain http, allowed only because it is on the server that sent the reply.
    m_server.on(
        "GET", productPath("beauty", "8901234567890"),
        found({{"product_name", nullptr},
               {"brands", " Lakme "},
               {"image_front_small_url", (m_server.url().toString() + "/img/front.png?v=2").toStdString()}}));
    m_server.on("GET", "/img/front.png", ScriptedReply{.status = 200, .body = png});

    const OpenFoodFactsLookupResult result = look("8901234567890");

    EXPECT_EQ(result, OpenFoodFactsLookupResult(OpenFoodFactsHit{"Lakme", png, "Open Beauty Facts"}));
    // Three product requests and one photo; the fourth database is not asked after the hit.
    EXPECT_EQ(requestedPaths().size(), 4);
    // The address is split into server, path and query for the download, and "v=2" must survive
    // that.
    EXPECT_EQ(m_server.lastRequestTo("/img/front.png")->query.queryItemValue("v"), "2");
    EXPECT_EQ(m_server.lastRequestTo("/img/front.png")->header("User-Agent"), "Morvane/test (1800)");
}

TEST_F(OpenFoodFactsLookupCallTest, AnswersAndFailuresDecideBetweenNotFoundAndNetwork) {
    const QString code = "8901234567890";
    struct Case {
        const char* name;
        ScriptedReply reply;  // from every database
        OpenFoodFactsMiss miss;
    };
    // The first four are answers without a usable product and end as notFound. In the last three
    // no database gives a readable reply object, so the miss is network.
    const Case cases[] = {
        {"404 everywhere", ScriptedReply::json(404, {{"status", 0}}), OpenFoodFactsMiss::notFound},
        {"status 0", ScriptedReply::json(200, {{"status", 0}, {"product", ordered_json::object()}}),
         OpenFoodFactsMiss::notFound},
        {"status \"1\" without a product", ScriptedReply::json(200, {{"status", "1"}, {"product", "x"}}),
         OpenFoodFactsMiss::notFound},
        {"only a \"null\" name", found({{"product_name", "null"}}), OpenFoodFactsMiss::notFound},
        {"server errors", ScriptedReply::text(503, "down"), OpenFoodFactsMiss::network},
        {"not JSON", ScriptedReply::text(200, "<html>"), OpenFoodFactsMiss::network},
        {"a JSON list", ScriptedReply::text(200, "[1]"), OpenFoodFactsMiss::network},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerEverywhere(code, c.reply);
        EXPECT_EQ(look(code), OpenFoodFactsLookupResult(c.miss));
    }
    EXPECT_EQ(look("tea"), OpenFoodFactsLookupResult(OpenFoodFactsMiss::unsupported));
    // Seven cases with one request to each of four databases make 28. "tea" is refused before
    // anything is sent.
    EXPECT_EQ(m_server.requests().size(), static_cast<qsizetype>(4 * std::size(cases)));  // none for "tea"
}

TEST_F(OpenFoodFactsLookupCallTest, TimeOutsCountAsFailuresAndOneAnswerMakesItNotFound) {
    // The reply is held back, so its content plays no part; each request can only run out of time.
    ScriptedReply held = ScriptedReply::json(200, {{"status", 1}});
    held.held = true;
    answerEverywhere("8901234567890", held);
    // One held request per database, as this code has a single variant: 4 × 12,000 ms of fake
    // time.
    EXPECT_EQ(lookTimingOut("8901234567890", 4), OpenFoodFactsLookupResult(OpenFoodFactsMiss::network));

    // The first database now answers at once, which leaves three requests to time out. Its single
    // 404 is enough to turn the miss from network into notFound.
    m_server.on("GET", productPath("food", "8901234567890"), ScriptedReply::json(404, {}));
    EXPECT_EQ(lookTimingOut("8901234567890", 3), OpenFoodFactsLookupResult(OpenFoodFactsMiss::notFound));
}

TEST_F(OpenFoodFactsLookupCallTest, OnlyImagesOfASensibleSizeFromAllowedAddressesAreFetched) {
    // A second server on this machine, but not the one that names the photo, so plain http to it
    // is refused.
    test::FakeBackOffice elsewhere;
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(20, 'j');
    elsewhere.on("GET", "/x.jpg", ScriptedReply{.status = 200, .body = jpeg});
    // "abc" has none of the known first bytes, so the declared type alone lets it in, in mixed
    // case.
    m_server.on("GET", "/typed.bin",
                ScriptedReply{.status = 200, .body = "abc", .headers = {{"Content-Type", "Image/WebP"}}});
    // Recognised by its first bytes: the 16 bytes are more than the 12 that looksLikeImage() wants
    // to see exceeded.
    m_server.on("GET", "/riff.bin", ScriptedReply{.status = 200, .body = "RIFF0000WEBPVP8 "});
    m_server.on(
        "GET", "/text.txt",
        ScriptedReply{.status = 200, .body = "plain words", .headers = {{"Content-Type", "text/plain"}}});
    // 24 + 4,000,000 bytes is 24 over the limit, which itself is still allowed.
    m_server.on("GET", "/huge.jpg", ScriptedReply{.status = 200, .body = jpeg + QByteArray(4'000'000, 'j')});
    m_server.on("GET", "/empty.jpg", ScriptedReply{.status = 200});
    // The body is a proper JPEG, so only the status can be the reason to drop it.
    m_server.on("GET", "/gone.jpg", ScriptedReply{.status = 404, .body = jpeg});
    struct Case {
        QString address;
        std::optional<QByteArray> bytes;
    };
    const QString here = m_server.url().toString();
    const Case cases[] = {
        {here + "/typed.bin", QByteArray("abc")},
        {here + "/riff.bin", QByteArray("RIFF0000WEBPVP8 ")},
        {here + "/text.txt", std::nullopt},
        {here + "/huge.jpg", std::nullopt},
        {here + "/empty.jpg", std::nullopt},
        {here + "/gone.jpg", std::nullopt},
        {elsewhere.url().toString() + "/x.jpg", std::nullopt},  // plain http to another server
        {"not a url", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        answerEverywhere("8901234567890",
                         found({{"product_name", "Tea"}, {"image_url", c.address.toStdString()}}));
        // A name alone still makes a hit.
        EXPECT_EQ(look("8901234567890"),
                  OpenFoodFactsLookupResult(OpenFoodFactsHit{"Tea", c.bytes, "Open Food Facts"}));
    }
    // The address is checked before any request is made, so the other server must not even have
    // been contacted.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

}  // namespace
}  // namespace morvane
