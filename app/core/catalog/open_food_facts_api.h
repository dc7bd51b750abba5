// The barcode look-up in the Open Food Facts family of public product databases: which texts are
// retail barcodes, and the name and front photo the databases know for one.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

namespace morvane {

class TimerSource;

enum class OpenFoodFactsMiss {
    notFound,     // a database answered, and none has the product
    network,      // no database answered, and a request failed
    unsupported,  // the text is no retail barcode
};

struct OpenFoodFactsHit {
    QString name;                          // empty when only a photo was found
    std::optional<QByteArray> imageBytes;  // as downloaded, at most 4,000,000 bytes
    QString source;                        // the database that answered, "Open Food Facts", ...

    friend bool operator==(const OpenFoodFactsHit&, const OpenFoodFactsHit&) = default;
};

using OpenFoodFactsLookupResult = std::variant<OpenFoodFactsHit, OpenFoodFactsMiss>;

struct OpenFoodFactsSite {
    QString source;  // the name shown for it
    QUrl address;    // where its public site answers
};

// A small value: copy it freely. A look-up takes what it needs before it first waits.
class OpenFoodFactsApi final {
public:
    static constexpr int kRequestTimeoutMs = 12'000;
    static constexpr qsizetype kMaxPhotoBytes = 4'000'000;

    struct Options {
        QList<OpenFoodFactsSite> sites;  // tried in this order
        QByteArray userAgent;
        TimerSource* timers = nullptr;  // none: Qt's timers; must outlive every look-up
    };

    // The four databases and the maker's contact as this build was configured, and the version
    // the program reports.
    static Options buildOptions();
    // "Morvane/", the version ("1.0" while none is known), " (", the contact, ")".
    static QByteArray userAgent(const QString& contact);

    explicit OpenFoodFactsApi(Options options = buildOptions()) : m_options(std::move(options)) {}

    // The code to look up: the text without blanks, dashes and control characters when that is 8 to
    // 14 digits, else the longest run of 8 to 14 digits in it (the first of equal ones); none
    // without one.
    static std::optional<QString> normalize(const QString& text);
    static bool isRetailBarcode(const QString& text) { return normalize(text).has_value(); }
    // The code, then a 12-digit UPC-A with a leading 0, or a 13- or 14-digit code without its
    // leading 0.
    static QStringList codeVariants(const QString& code);

    // Every variant in every database, one request after the other, until one has a name or a
    // photo for it. Never fails: what goes wrong becomes a miss.
    QCoro::Task<OpenFoodFactsLookupResult> lookup(QString text) const;

private:
    Options m_options;
};

}  // namespace morvane
