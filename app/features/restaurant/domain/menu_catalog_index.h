// Finding items by what staff type at a counter: a short code, a barcode, a SKU, part of a name,
// a brand, a category or a rack. Lookup tables are built once per product list, so a keystroke
// walks one prepared text per product and never the products' fields.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "features/product/domain/product.h"

namespace morvane {

class MenuCatalogIndex final {
public:
    // The counters pass their active products. With stock tracked, items in stock come first.
    MenuCatalogIndex(QList<Product> products, bool tracksStock);

    void rebuild(QList<Product> products, bool tracksStock);

    // The item whose short code or scan code is the text, trimmed and in any letter case.
    std::optional<Product> resolveExactCode(const QString& text) const;
    // At most `limit` items, best first; an exact code gives that item alone.
    QList<Product> search(const QString& text, int limit) const;
    // The items of a category, in any letter case; empty for an unknown one.
    QList<Product> byCategory(const QString& category) const;

    // In index order: in stock first while stock is tracked, then by lower-cased name.
    const QList<Product>& all() const { return m_all; }
    const QList<Product>& favourites() const { return m_favourites; }
    // The distinct names as written (so "Drinks" and "drinks" both appear), in character order.
    const QStringList& categories() const { return m_categories; }
    // Null for an unknown id.
    const Product* byId(const QString& id) const;

private:
    // The search texts of one item, lower-cased. `haystack` joins all seven with U+0001, which
    // no typed query holds, so "occurs inside one of them" is one search in it.
    struct IndexedProduct {
        qsizetype position;  // in m_all
        QString name;
        QString brand;
        QStringList codes;  // short code, SKU and scan codes, for the prefix rule
        QString haystack;
    };

    int scoreOf(const IndexedProduct& entry, const QString& query, const QStringList& words) const;

    QList<Product> m_all;
    QHash<QString, qsizetype> m_positionById;
    QHash<QString, qsizetype> m_positionByCode;
    QHash<QString, qsizetype> m_positionByScanCode;
    QHash<QString, QList<qsizetype>> m_positionsByCategory;
    QList<Product> m_favourites;
    QStringList m_categories;
    std::vector<IndexedProduct> m_entries;
};

}  // namespace morvane
