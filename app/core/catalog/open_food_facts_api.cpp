/*
 * Turns a typed or scanned text into a product name and photo by asking several product databases
 * over HTTP. lookup() hands a copy of the options to lookupWith(), which normalizes the text and
 * then asks each site for each variant of the code through fetchProduct(), one request at a time.
 * fetchProduct() reduces a reply to hit, answered or failed, and calls downloadPhoto() when the
 * product names a picture. The first hit ends the search; otherwise the mix of answered and failed
 * decides which miss is reported. The coroutines share no state and own their arguments, except
 * for the timer source, which they only point to.
 */
#include "core/catalog/open_food_facts_api.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <chrono>
#include <exception>

#include "core/network/http_client.h"
#include "core/network/server_address.h"
#include "core/utils/json_text.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

// This limit is per request, not per look-up. With four sites and two variants the product
// requests alone can take 8 × 12 s = 96 s before a miss.
constexpr auto kTimeout = std::chrono::milliseconds(OpenFoodFactsApi::kRequestTimeoutMs);
// Tried in this order, the brand last, as it says least about the product. A field added here must
// also go into the "fields" query in fetchProduct(), which limits what the server returns.
const char* const kNameFields[] = {"product_name",    "product_name_en",
                                   "product_name_hi", "abbreviated_product_name",
                                   "generic_name",    "brands"};
// The small front picture is preferred. As with the names, these fields have to be in the "fields"
// query too.
const char* const kPhotoFields[] = {"image_front_small_url", "image_small_url", "image_front_url",
                                    "image_url"};

// "answered" means the database replied but has nothing usable; "failed" means there was no usable
// reply. lookupWith() needs the difference to tell a missing product from a network problem.
enum class Answer { hit, answered, failed };

struct Attempt {
    Answer answer = Answer::failed;
    OpenFoodFactsHit hit{};
};

// Accepts ASCII digits only, whereas QChar::isDigit() would also take digits of other scripts. An
// empty text passes, so the caller checks the length first.
bool allDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The first field present whose text is not blank and not "null".
QString firstUsable(const ordered_json& product, const auto& fields) {
    for (const char* field : fields) {
        const auto found = product.find(field);
        if (found == product.end()) continue;
        const QString text = jsonValueText(*found).trimmed();
        // " NULL " is trimmed and compared ignoring case, so it counts as missing and the next
        // field gets its turn.
        if (!text.isEmpty() && text.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0) return text;
    }
    return {};
}

// Either sign is enough: a declared image type, or the first bytes of a JPEG (FF D8), a PNG (89
// 50) or the RIFF container that WebP uses.
bool looksLikeImage(const HttpResponse& response) {
    const QByteArray& body = response.body;
    if (response.header("content-type").toLower().startsWith("image/")) return true;
    if (body.size() >= 4 && (body.startsWith("\xFF\xD8") || body.startsWith("\x89\x50"))) return true;
    return body.size() > 12 && body.startsWith("RIFF");
}

// The photo's bytes, or none for anything that is not an image of a sensible size. Only https is
// fetched, or the very server whose reply named the photo (a test's own server).
QCoro::Task<std::optional<QByteArray>> downloadPhoto(QString address, QUrl site, QByteArray userAgent,
                                                     TimerSource* timers) {
    const QUrl url(address, QUrl::StrictMode);
    const bool allowed = url.isValid() && !url.host().isEmpty() &&
                         (url.scheme() == QLatin1String("https") || ServerAddress::sameServer(url, site));
    if (!allowed) co_return std::nullopt;
    QUrl origin =
        url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    const HttpClient http({.baseUrl = origin, .timers = timers});
    HttpRequest request{.path = url.path().isEmpty() ? QStringLiteral("/") : url.path(),
                        .query = QUrlQuery(url.query()),
                        .timeout = kTimeout,
                        .headers = {{"User-Agent", userAgent}}};
    try {
        const HttpResponse response = co_await http.send(std::move(request));
        if (response.status != 200 || response.body.isEmpty() ||
            response.body.size() > OpenFoodFactsApi::kMaxPhotoBytes)
            co_return std::nullopt;
        if (!looksLikeImage(response)) co_return std::nullopt;
        co_return response.body;
    } catch (const std::exception&) {
        // A failed photo costs only the photo: the caller still returns the name it has found.
        co_return std::nullopt;
    }
}

// The parameters are taken by value because the coroutine outlives the call expression; references
// could dangle once it is suspended.
QCoro::Task<Attempt> fetchProduct(OpenFoodFactsSite site, QString code, QByteArray userAgent,
                                  TimerSource* timers) {
    const HttpClient http({.baseUrl = site.address, .timers = timers});
    QUrlQuery query;
    query.addQueryItem(
        QStringLiteral("fields"),
        QStringLiteral("product_name,product_name_en,product_name_hi,abbreviated_product_name,"
                       "generic_name,brands,image_front_small_url,image_small_url,image_front_url,"
                       "image_url"));
    // normalize() lets only digits through, so the code can be appended to the path without
    // escaping.
    HttpRequest request{.path = QStringLiteral("/api/v2/product/") + code,
                        .query = query,
                        .timeout = kTimeout,
                        .headers = {{"User-Agent", userAgent}}};
    try {
        const HttpResponse response = co_await http.send(std::move(request));
        // A 404 is a proper answer, the database does not know the code. Any other status but 200
        // says nothing about the product and counts as a failure.
        if (response.status == 404) co_return Attempt{Answer::answered};
        if (response.status != 200) co_return Attempt{Answer::failed};
        const std::optional<ordered_json> body = response.jsonObject();
        if (!body) co_return Attempt{Answer::failed};
        const auto status = body->find("status");
        // The status is accepted as the number 1 or as the text "1".
        const bool known =
            status != body->end() && ((status->is_number() && status->get<double>() == 1) ||
                                      (status->is_string() && status->get<std::string>() == "1"));
        const auto product = body->find("product");
        if (!known || product == body->end() || !product->is_object()) co_return Attempt{Answer::answered};

        OpenFoodFactsHit hit{
            .name = firstUsable(*product, kNameFields), .imageBytes = std::nullopt, .source = site.source};
        if (const QString photo = firstUsable(*product, kPhotoFields); !photo.isEmpty()) {
            QString address = photo;
            QUrl from = site.address;
            QByteArray agent = userAgent;
            hit.imageBytes =
                co_await downloadPhoto(std::move(address), std::move(from), std::move(agent), timers);
        }
        // A product without a usable name or photo is no hit, so the search goes on to the next
        // database.
        if (hit.name.isEmpty() && !hit.imageBytes) co_return Attempt{Answer::answered};
        co_return Attempt{Answer::hit, std::move(hit)};
    } catch (const std::exception&) {
        co_return Attempt{Answer::failed};
    }
}

QCoro::Task<OpenFoodFactsLookupResult> lookupWith(OpenFoodFactsApi::Options options, QString text) {
    const std::optional<QString> code = OpenFoodFactsApi::normalize(text);
    if (!code) co_return OpenFoodFactsMiss::unsupported;
    bool answered = false;
    bool failed = false;
    // The code as given goes to every site before the second variant is tried at all.
    for (const QString& variant : OpenFoodFactsApi::codeVariants(*code)) {
        for (const OpenFoodFactsSite& site : options.sites) {
            // Named locals moved into the call: GCC 12 destroys a temporary argument of a
            // coroutine twice when the call sits inside a co_await.
            OpenFoodFactsSite asked = site;
            QString sent = variant;
            QByteArray agent = options.userAgent;
            Attempt attempt =
                co_await fetchProduct(std::move(asked), std::move(sent), std::move(agent), options.timers);
            if (attempt.answer == Answer::hit) co_return std::move(attempt.hit);
            (attempt.answer == Answer::answered ? answered : failed) = true;
        }
    }
    // A single answer outweighs all failures: one 404 and three time-outs give notFound. With no
    // sites configured neither flag is set, which gives notFound as well.
    co_return !answered && failed ? OpenFoodFactsMiss::network : OpenFoodFactsMiss::notFound;
}

}  // namespace

std::optional<QString> OpenFoodFactsApi::normalize(const QString& text) {
    QString compact = text;
    compact.removeIf([](QChar c) { return c.unicode() <= 0x1F || c.isSpace() || c == u'-'; });
    compact = compact.trimmed();
    // "890 1234-567890" shrinks to the 13 digits 8901234567890 and is taken whole.
    if (compact.size() >= 8 && compact.size() <= 14 && allDigits(compact)) return compact;

    static const QRegularExpression kRun(QStringLiteral("[0-9]{8,14}"));
    std::optional<QString> longest;
    // Searches the original text, so that separate numbers are not joined: "12345678 87654321"
    // gives "12345678", not 14 digits across the gap. The match is greedy, so a run of 20 digits
    // yields its first 14 and the 6 left over are too short.
    for (QRegularExpressionMatchIterator it = kRun.globalMatch(text); it.hasNext();) {
        const QString run = it.next().captured();
        if (!longest || run.size() > longest->size()) longest = run;
    }
    return longest;
}

QStringList OpenFoodFactsApi::codeVariants(const QString& code) {
    QStringList variants{code};
    // A 12-digit UPC-A is the same number as the EAN-13 with a 0 in front, and a database may hold
    // either form.
    if (code.size() == 12) variants << QLatin1Char('0') + code;
    // Only one zero is removed: 00036000291452 gives 0036000291452, not the 12-digit form.
    if ((code.size() == 13 || code.size() == 14) && code.startsWith(u'0')) variants << code.sliced(1);
    return variants;
}

QCoro::Task<OpenFoodFactsLookupResult> OpenFoodFactsApi::lookup(QString text) const {
    // Not a coroutine itself: the task gets its own copy of the options.
    return lookupWith(m_options, std::move(text));
}

}  // namespace morvane
