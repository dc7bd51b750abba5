// Sizes of clothing articles.
#include "features/product/domain/clothing_sizes.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>

#include "core/utils/number_text.h"

namespace morvane {

namespace {

// The position is the rank, so the order matters: "xxl" is 6 and "2xl" is 7, two neighbouring
// ranks and not one.
constexpr std::array<const char*, 13> kSizeRanking = {
    "xxs", "xs", "s", "m", "l", "xl", "xxl", "2xl", "xxxl", "3xl", "4xl", "5xl", "6xl",
};

}  // namespace

QString ClothingSizes::sizeOf(const Product& product) {
    return ProductAttributes::value(product.attrMap(), QStringLiteral("size"));
}

QString ClothingSizes::colorOf(const Product& product) {
    return ProductAttributes::colour(product.attrMap());
}

// The bars keep the three fields apart, so that a word moved from the name to the brand gives
// another key.
QString ClothingSizes::articleKey(const Product& product) {
    return product.name.trimmed().toLower() + QLatin1Char('|') + colorOf(product).toLower() +
           QLatin1Char('|') + product.brand.trimmed().toLower();
}

std::int64_t ClothingSizes::rank(const QString& size) {
    const QString key = size.trimmed().toLower();
    for (std::size_t i = 0; i < kSizeRanking.size(); ++i) {
        if (key == QLatin1String(kSizeRanking[i])) return static_cast<std::int64_t>(i);
    }
    bool whole = false;
    const qlonglong number = key.toLongLong(&whole);
    // The number is capped before 100 is added, as the sum could otherwise overflow. "32" gives
    // 132, which places it after the letter sizes.
    if (whole) return std::min<qlonglong>(number, std::numeric_limits<qlonglong>::max() - 100) + 100;
    return 1000;
}

// Walks the catalogue once, holding one candidate per lower-cased size, then sorts these by rank
// and copies them out. The given product serves only for its article key and its size: it is
// returned only if the catalogue lists it and it wins its size.
std::vector<Product> ClothingSizes::choices(const Product& product, const std::vector<Product>& catalogue,
                                            BusinessType type) {
    if (type != BusinessType::clothing || sizeOf(product).isEmpty()) return {};
    const QString key = articleKey(product);

    struct Taken {
        QString size;
        const Product* product;
    };  // size lower-cased
    std::vector<Taken> taken;
    for (const Product& candidate : catalogue) {
        if (!candidate.isActive || articleKey(candidate) != key) continue;
        const QString size = sizeOf(candidate).toLower();
        if (size.isEmpty()) continue;
        const auto same =
            std::find_if(taken.begin(), taken.end(), [&](const Taken& t) { return t.size == size; });
        if (same == taken.end()) {
            // Points into the caller's catalogue, which stays unchanged during the call, so
            // products are copied only for the result.
            taken.push_back({size, &candidate});
        } else if (candidate.stock > same->product->stock) {
            same->product = &candidate;  // keeps the size's first place
        }
    }
    // With a single size there is nothing to choose between.
    if (taken.size() < 2) return {};

    // Stable, because sizes can share a rank: "free" and "32.5" are both 1000 and stay in the
    // order the catalogue first showed them.
    std::stable_sort(taken.begin(), taken.end(),
                     [](const Taken& a, const Taken& b) { return rank(a.size) < rank(b.size); });
    std::vector<Product> result;
    result.reserve(taken.size());
    for (const Taken& t : taken) result.push_back(*t.product);
    return result;
}

std::vector<ClothingSizeExtra> ClothingSizes::parseExtras(const QString& text) {
    // A run such as ",," is one break. With a space between the commas a blank piece remains,
    // which the check for an empty size drops.
    static const QRegularExpression kPieceBreaks(QStringLiteral("[,/]+"));
    std::vector<ClothingSizeExtra> extras;
    QStringList seen;  // lower-cased sizes
    for (const QString& piece : text.split(kPieceBreaks)) {
        const QStringList parts = piece.trimmed().split(QLatin1Char(':'));
        const QString size = parts.front().trimmed();
        if (size.isEmpty() || seen.contains(size.toLower())) continue;
        seen << size.toLower();

        ClothingSizeExtra extra{.size = size};
        // A stock that cannot be read counts as 0, and so does one below 0: "L:-3" gives L with 0.
        if (parts.size() >= 2) extra.stock = std::max(0.0, parseFiniteNumber(parts[1].trimmed()).value_or(0));
        // What follows the second colon is joined again, so a barcode may hold colons itself:
        // "XL:4:ABC:1" gives stock 4 and barcode "ABC:1".
        if (parts.size() >= 3) extra.barcode = parts.mid(2).join(QLatin1Char(':')).trimmed();
        extras.push_back(extra);
    }
    return extras;
}

}  // namespace morvane
