// The counters' item lookup tables and their ranked search.
#include "features/restaurant/domain/menu_catalog_index.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace morvane {

namespace {

// Code point 1 takes one byte in UTF-8, so rebuild() can close a haystack with a single char and
// search() can step over it with + 1.
constexpr QChar kFieldSeparator(0x0001);

// Codes, categories and typed queries all pass through here, so that both sides of a lookup have
// the same form: " 101 " is found by "101".
QString keyOf(const QString& text) {
    return text.trimmed().toLower();
}

// The attribute name is matched in exact case. Without a rack the empty text still takes its place
// in the haystack.
QString rackOf(const Product& product) {
    for (const auto& [name, value] : product.attrMap()) {
        if (name == QLatin1String("rack")) return value;
    }
    return {};
}

bool anyStartsWith(const QStringList& texts, const QString& prefix) {
    return std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.startsWith(prefix); });
}

}  // namespace

// madeFromRecipe is used during the build and not kept, so a change of stock or recipe shows in
// the order only after a rebuild().
MenuCatalogIndex::MenuCatalogIndex(QList<Product> products, bool tracksStock, MadeFromRecipe madeFromRecipe) {
    rebuild(std::move(products), tracksStock, madeFromRecipe);
}

void MenuCatalogIndex::rebuild(QList<Product> products, bool tracksStock, const MadeFromRecipe& madeFromRecipe) {
    // Each name is lower-cased once, not once per comparison.
    std::vector<std::pair<QString, Product>> keyed;
    keyed.reserve(products.size());
    for (Product& product : products) {
        // Must come before the product is moved from on the next line.
        QString name = product.name.toLower();
        keyed.emplace_back(std::move(name), std::move(product));
    }
    // Asked once per item, not once per comparison.
    QSet<QString> madeToOrder;
    // Only items with no count of their own are asked about; the others are in stock anyway.
    if (tracksStock && madeFromRecipe)
        for (const auto& [name, product] : keyed)
            if (product.stock <= 0 && madeFromRecipe(product.id)) madeToOrder.insert(product.id);
    const auto inStock = [&madeToOrder](const Product& product) {
        return product.stock > 0 || madeToOrder.contains(product.id);
    };
    // Stable, so items of equal name keep the order in which they were passed in.
    std::stable_sort(keyed.begin(), keyed.end(), [tracksStock, &inStock](const auto& a, const auto& b) {
        if (tracksStock) {
            const bool aInStock = inStock(a.second);
            const bool bInStock = inStock(b.second);
            if (aInStock != bInStock) return aInStock;
        }
        return a.first < b.first;
    });

    // The tables hold positions in m_all and the entries hold offsets into m_text, so they are
    // emptied and refilled together.
    m_all.clear();
    m_positionById.clear();
    m_positionByCode.clear();
    m_positionByScanCode.clear();
    m_positionsByCategory.clear();
    m_favourites.clear();
    m_categories.clear();
    m_entries.clear();
    m_text.clear();
    m_all.reserve(static_cast<qsizetype>(keyed.size()));
    m_entries.reserve(keyed.size());

    QSet<QString> categoryNames;
    for (auto& [lowerName, product] : keyed) {
        const qsizetype position = m_all.size();
        // insert() overwrites, so of two items with one id the later in index order is found,
        // whereas for a clashing code below the first one stays.
        m_positionById.insert(product.id, position);

        const QString shortCode = keyOf(product.shortCode);
        if (!shortCode.isEmpty() && !m_positionByCode.contains(shortCode)) m_positionByCode.insert(shortCode, position);
        QStringList scanCodes;
        for (const QString& code : product.scanCodes()) {
            QString key = code.toLower();
            if (key.isEmpty()) continue;
            if (!m_positionByScanCode.contains(key)) m_positionByScanCode.insert(key, position);
            // Kept even when another item already holds the code in the lookup table, so typing
            // the start of the code still finds both.
            scanCodes.append(std::move(key));
        }

        const QString category = product.category.trimmed();
        const QString categoryKey = category.toLower();
        if (!category.isEmpty()) {
            if (!categoryNames.contains(category)) {
                categoryNames.insert(category);
                m_categories.append(category);
            }
            // Positions are added in rising order, which gives byCategory() the index order
            // without a sort.
            m_positionsByCategory[categoryKey].append(position);
        }
        // Copied here, while the product is still whole; it is moved into m_all at the end of the
        // loop.
        if (product.isFavourite) m_favourites.append(product);

        const QString sku = keyOf(product.sku);
        const QString brand = keyOf(product.brand);
        const QString rack = keyOf(rackOf(product));
        const QString joinedScanCodes = scanCodes.join(kFieldSeparator);
        QStringList codes{shortCode, sku};
        codes.append(scanCodes);
        codes.removeAll(QString());
        // Has to be built before lowerName is moved into the entry.
        const QString haystack = QStringList{lowerName, shortCode, sku, brand, categoryKey, rack, joinedScanCodes}.join(
            kFieldSeparator);
        const std::string utf8 = haystack.toStdString();
        // m_text.size() is read before the append and so is this haystack's start. A first item
        // with only the name "Chai" has 4 letters and 6 separators: start 0, length 10, and the
        // next item starts at 11.
        m_entries.push_back({position, std::move(lowerName), brand, std::move(codes), m_text.size(), utf8.size(), 0});
        m_text.append(utf8).push_back(char(kFieldSeparator.unicode()));
        m_all.append(std::move(product));
    }
    std::sort(m_categories.begin(), m_categories.end());
    // Names ranked once, so that a keystroke's sort compares numbers.
    std::vector<IndexedProduct*> byName;
    byName.reserve(m_entries.size());
    // Pointers are taken only now that m_entries has stopped growing. Sorting them leaves the
    // entries themselves in order of start, which the scan in search() relies on.
    for (IndexedProduct& entry : m_entries) byName.push_back(&entry);
    std::stable_sort(byName.begin(), byName.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
    for (std::size_t rank = 0; rank < byName.size(); ++rank) byName[rank]->nameRank = int(rank);
}

// A short code goes before a scan code when the same text is one item's short code and another's
// barcode.
std::optional<Product> MenuCatalogIndex::resolveExactCode(const QString& text) const {
    const QString key = keyOf(text);
    if (key.isEmpty()) return std::nullopt;
    if (auto found = m_positionByCode.constFind(key); found != m_positionByCode.cend()) return m_all[*found];
    if (auto found = m_positionByScanCode.constFind(key); found != m_positionByScanCode.cend()) return m_all[*found];
    return std::nullopt;
}

// The rules are tried from the highest score down, so an item gets the best one it meets: a code
// prefix, the whole name or brand, their beginning, the text anywhere, then the separate words.
int MenuCatalogIndex::scoreOf(const IndexedProduct& entry, const Query& query) const {
    if (anyStartsWith(entry.codes, query.text)) return 800;
    if (entry.name == query.text || entry.brand == query.text) return 700;
    if (entry.name.startsWith(query.text) || entry.brand.startsWith(query.text)) return 600;
    const std::string_view haystack = haystackOf(entry);
    if (haystack.find(query.utf8) != std::string_view::npos) return 400;
    // The words may stand in any order and in different fields, so "tikka paneer" finds "Paneer
    // Tikka".
    if (!query.words.empty() && std::all_of(query.words.begin(), query.words.end(), [&](const std::string& word) {
            return haystack.find(word) != std::string_view::npos;
        })) {
        return 300;
    }
    return 0;
}

QList<Product> MenuCatalogIndex::search(const QString& text, int limit) const {
    const QString query = keyOf(text);
    if (query.isEmpty() || limit <= 0) return {};
    if (std::optional<Product> exact = resolveExactCode(query)) return {*exact};

    static const QRegularExpression kWhiteSpace(QStringLiteral("\\s+"));
    Query typed{.text = query, .utf8 = query.toStdString(), .words = {}};
    if (query.contains(QLatin1Char(' ')))
        for (const QString& word : query.split(kWhiteSpace, Qt::SkipEmptyParts)) typed.words.push_back(word.toStdString());
    struct Hit {
        int score;
        const IndexedProduct* entry;
    };
    // Every rule holds only for an item whose haystack holds the query, or, for several words,
    // each of them: the one text is scanned for the longest of them, and only its items scored.
    const std::string& needle =
        typed.words.empty() ? typed.utf8
                            : *std::max_element(typed.words.begin(), typed.words.end(),
                                                [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    std::vector<Hit> hits;
    const std::string_view all(m_text);
    // The entry and the match position both move only forward, so one pass over m_text is enough.
    auto entry = m_entries.begin();
    // With haystacks at 0 to 10 and 11 to 20, a match at 11 skips the first entry, whose end 10
    // lies before it, and scores the second; the next find starts at 21. An item is thus scored
    // once, however often it holds the needle.
    for (std::size_t at = all.find(needle); at != std::string_view::npos && entry != m_entries.end();) {
        while (entry != m_entries.end() && entry->start + entry->length < at) ++entry;
        if (entry == m_entries.end()) break;
        // The score can still be 0: the item holds the longest word but lacks another.
        if (const int score = scoreOf(*entry, typed); score > 0) hits.push_back({score, &*entry});
        at = all.find(needle, entry->start + entry->length + 1);
        ++entry;
    }
    // Name ranks are all different, so the order is fixed even though partial_sort is not stable.
    // Stock counts only between equal names, whose ranks follow index order.
    const auto better = [](const Hit& a, const Hit& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.entry->nameRank < b.entry->nameRank;
    };
    const auto kept = hits.begin() + std::min<std::ptrdiff_t>(limit, static_cast<std::ptrdiff_t>(hits.size()));
    // Orders only the hits that are returned; the rest stay unsorted behind kept.
    std::partial_sort(hits.begin(), kept, hits.end(), better);

    QList<Product> result;
    result.reserve(kept - hits.begin());
    for (auto hit = hits.begin(); hit != kept; ++hit) result.append(m_all[hit->entry->position]);
    return result;
}

QList<Product> MenuCatalogIndex::byCategory(const QString& category) const {
    QList<Product> result;
    for (const qsizetype position : m_positionsByCategory.value(keyOf(category))) result.append(m_all[position]);
    return result;
}

// The pointer leads into m_all, so it must not be used after a rebuild().
const Product* MenuCatalogIndex::byId(const QString& id) const {
    const auto found = m_positionById.constFind(id);
    return found == m_positionById.cend() ? nullptr : &m_all[*found];
}

}  // namespace morvane
