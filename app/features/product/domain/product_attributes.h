// Free item attributes (size, colour, flavour, scheme, ...) kept as a JSON object in a product,
// and the texts shown for them.
#pragma once

#include <QString>

#include <utility>
#include <vector>

#include "core/business/business_type.h"

namespace morvane {

// Attribute entries in document order.
using AttributeMap = std::vector<std::pair<QString, QString>>;

// One optional text field the item form offers, stored under `key`. Label and hint are English
// keys for the language lookup.
struct ProductAttrField {
    QString key{};
    QString label{};
    QString hint{};

    friend bool operator==(const ProductAttrField&, const ProductAttrField&) = default;
};

class ProductAttributes final {
public:
    ProductAttributes() = delete;

    // Entries with a non-blank key (kept as written) and a non-blank value (trimmed); text that
    // is not a JSON object gives no entries.
    static AttributeMap decode(const QString& document);
    // Keys and values trimmed, blank ones dropped, a repeated key's later value in the earlier
    // place; the empty text when nothing is left.
    static QString encode(const AttributeMap& entries);
    // Size and colour joined by " · ", or every value when the item has neither.
    static QString saleLabel(const QString& document);
    // Every entry as "key: value", joined by " · ".
    static QString displayLine(const QString& document);

    // The value under `key`, empty when absent.
    static QString value(const AttributeMap& entries, const QString& key);
    // "color", or "colour" when there is no "color".
    static QString colour(const AttributeMap& entries);

    // The attribute fields the item form offers to a shop of that type, in form order.
    static std::vector<ProductAttrField> fieldsFor(BusinessType type);
};

}  // namespace morvane
