// The counters' item lookup tables and their ranked search.
#include "features/restaurant/domain/menu_catalog_index.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace morvane {

namespace {

constexpr QChar kFieldSeparator(0x0001);

QString keyOf(const QString& text) {
    return text.trimmed().toLower();
}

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

MenuCatalogIndex::MenuCatalogIndex(QList<Product> products, bool tracksStock) {
    rebuild(std::move(products), tracksStock);
}

void MenuCatalogIndex::rebuild(QList<Product> products, bool tracksStock) {
    // Each name is lower-cased once, not once per comparison.
    std::vector<std::pair<QString, Product>> keyed;
    keyed.reserve(products.size());
    for (Product& product : products) {
        QString name = product.name.toLower();
        keyed.emplace_back(std::move(name), std::move(product));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [tracksStock](const auto& a, const auto& b) {
        if (tracksStock) {
            const bool aInStock = a.second.stock > 0;
            const bool bInStock = b.second.stock > 0;
            if (aInStock != bInStock) return aInStock;
        }
        return a.first < b.first;
    });

    m_all.clear();
    m_positionById.clear();
    m_positionByCode.clear();
    m_positionByScanCode.clear();
    m_positionsByCategory.clear();
    m_favourites.clear();
    m_categories.clear();
    m_entries.clear();
    m_all.reserve(static_cast<qsizetype>(keyed.size()));
    m_entries.reserve(keyed.size());

    QSet<QString> categoryNames;
    for (auto& [lowerName, product] : keyed) {
        const qsizetype position = m_all.size();
        m_positionById.insert(product.id, position);

        const QString shortCode = keyOf(product.shortCode);
        if (!shortCode.isEmpty() && !m_positionByCode.contains(shortCode)) m_positionByCode.insert(shortCode, position);
        QStringList scanCodes;
        for (const QString& code : product.scanCodes()) {
            QString key = code.toLower();
            if (key.isEmpty()) continue;
            if (!m_positionByScanCode.contains(key)) m_positionByScanCode.insert(key, position);
            scanCodes.append(std::move(key));
        }

        const QString category = product.category.trimmed();
        const QString categoryKey = category.toLower();
        if (!category.isEmpty()) {
            if (!categoryNames.contains(category)) {
                categoryNames.insert(category);
                m_categories.append(category);
            }
            m_positionsByCategory[categoryKey].append(position);
        }
        if (product.isFavourite) m_favourites.append(product);

        const QString sku = keyOf(product.sku);
        const QString brand = keyOf(product.brand);
        const QString rack = keyOf(rackOf(product));
        const QString joinedScanCodes = scanCodes.join(kFieldSeparator);
        QStringList codes{shortCode, sku};
        codes.append(scanCodes);
        codes.removeAll(QString());
        const QString haystack = QStringList{lowerName, shortCode, sku, brand, categoryKey, rack, joinedScanCodes}.join(
            kFieldSeparator);
        m_entries.push_back({position, std::move(lowerName), brand, std::move(codes), haystack});
        m_all.append(std::move(product));
    }
    std::sort(m_categories.begin(), m_categories.end());
}

std::optional<Product> MenuCatalogIndex::resolveExactCode(const QString& text) const {
    const QString key = keyOf(text);
    if (key.isEmpty()) return std::nullopt;
    if (auto found = m_positionByCode.constFind(key); found != m_positionByCode.cend()) return m_all[*found];
    if (auto found = m_positionByScanCode.constFind(key); found != m_positionByScanCode.cend()) return m_all[*found];
    return std::nullopt;
}

int MenuCatalogIndex::scoreOf(const IndexedProduct& entry, const QString& query, const QStringList& words) const {
    if (anyStartsWith(entry.codes, query)) return 800;
    if (entry.name == query || entry.brand == query) return 700;
    if (entry.name.startsWith(query) || entry.brand.startsWith(query)) return 600;
    if (entry.haystack.contains(query)) return 400;
    if (!words.isEmpty() &&
        std::all_of(words.begin(), words.end(), [&](const QString& word) { return entry.haystack.contains(word); })) {
        return 300;
    }
    return 0;
}

QList<Product> MenuCatalogIndex::search(const QString& text, int limit) const {
    const QString query = keyOf(text);
    if (query.isEmpty() || limit <= 0) return {};
    if (std::optional<Product> exact = resolveExactCode(query)) return {*exact};

    static const QRegularExpression kWhiteSpace(QStringLiteral("\\s+"));
    const QStringList words = query.contains(QLatin1Char(' ')) ? query.split(kWhiteSpace, Qt::SkipEmptyParts)
                                                                : QStringList{};
    struct Hit {
        int score;
        const IndexedProduct* entry;
    };
    std::vector<Hit> hits;
    for (const IndexedProduct& entry : m_entries) {
        if (const int score = scoreOf(entry, query, words); score > 0) hits.push_back({score, &entry});
    }
    const auto better = [](const Hit& a, const Hit& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.entry->name < b.entry->name;
    };
    const auto kept = hits.begin() + std::min<std::ptrdiff_t>(limit, static_cast<std::ptrdiff_t>(hits.size()));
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

const Product* MenuCatalogIndex::byId(const QString& id) const {
    const auto found = m_positionById.constFind(id);
    return found == m_positionById.cend() ? nullptr : &m_all[*found];
}

}  // namespace morvane
