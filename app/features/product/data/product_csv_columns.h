// The columns of the product CSV file: the export layout, the header spellings the import
// accepts, the order of a sheet without a header, and custom attribute columns.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace morvane {

class ProductCsvColumns final {
public:
    ProductCsvColumns() = delete;

    // The 40 columns of the export layout, in order.
    static const QStringList& exportLayout();
    // The 13 attribute columns among them ("rack" ... "weight"), in layout order.
    static const QStringList& attributeColumns();
    // How a sheet without a header is read: 25 columns by position.
    static const QStringList& positionalOrder();

    // Trimmed, lower-cased without regard to the locale, without a leading U+FEFF, every run of
    // characters outside a-z and 0-9 made one "_", none at either end: "GST %" gives "gst".
    static QString normalizeHeader(const QString& cell);
    // The column a normalised header names; none when it is no accepted spelling.
    static std::optional<QString> columnOf(const QString& normalized);
    // The attribute a normalised header that names no column stands for: the rest of an
    // "attr_..." header, or a plain word of 2 to 40 characters starting with a letter that is not
    // a known non-product column ("image", "serial_no", ...). None for anything else.
    static std::optional<QString> customAttributeOf(const QString& normalized);

    // What a warning calls a number column: "price", "purchase price", "MRP", ...
    static QString numberLabel(const QString& column);
    // The columns that hold numbers: "price", "purchase_price", "mrp", ...
    static const QStringList& numberColumns();
};

}  // namespace morvane
