// Finding items by what staff type at a counter: a short code, a barcode, a SKU, part of a name,
// a brand, a category or a rack. Lookup tables are built once per product list, so a keystroke
// scans one prepared text of every product's search texts, once, and scores only the products
// whose text holds what was typed.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <functional>
#include <vector>

#include "features/product/domain/product.h"

namespace morvane {

class MenuCatalogIndex final {
public:
    // Whether an item is made from its recipe's ingredients at the sale, so that its own count is
    // no stock of it; none: no item is.
    using MadeFromRecipe = std::function<bool(const QString& productId)>;

    // The counters pass their active products. With stock tracked, items in stock come first; an
    // item made from a recipe counts as in stock whatever its own count.
    MenuCatalogIndex(QList<Product> products, bool tracksStock, MadeFromRecipe madeFromRecipe = {});

    void rebuild(QList<Product> products, bool tracksStock, const MadeFromRecipe& madeFromRecipe = {});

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
    // The search texts of one item, lower-cased. Its haystack joins all seven with U+0001, which
    // no typed query holds, so "occurs inside one of them" is one search in it.
    struct IndexedProduct {
        qsizetype position;  // in m_all
        QString name;
        QString brand;
        QStringList codes;  // short code, SKU and scan codes, for the prefix rule
        std::size_t start;  // of its haystack in m_text
        std::size_t length;
        int nameRank;       // its name's place in the order of all names
    };
    // A typed query, in both forms it is compared in.
    struct Query {
        QString text;
        std::string utf8;
        std::vector<std::string> words;  // of a query of several words, else none
    };

    std::string_view haystackOf(const IndexedProduct& entry) const {
        return std::string_view(m_text).substr(entry.start, entry.length);
    }
    int scoreOf(const IndexedProduct& entry, const Query& query) const;

    QList<Product> m_all;
    QHash<QString, qsizetype> m_positionById;
    QHash<QString, qsizetype> m_positionByCode;
    QHash<QString, qsizetype> m_positionByScanCode;
    QHash<QString, QList<qsizetype>> m_positionsByCategory;
    QList<Product> m_favourites;
    QStringList m_categories;
    std::vector<IndexedProduct> m_entries;
    // Every entry's haystack in turn, each followed by U+0001, in UTF-8: a byte search in it is a
    // search of the texts, and the fastest the machine has.
    std::string m_text;
};

}  // namespace morvane
