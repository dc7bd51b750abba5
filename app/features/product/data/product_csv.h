// The catalogue as a CSV file and back: one row per product with a column per field and per
// attribute, and an import that reads this layout or a sheet from another program and merges it
// into the catalogue without storing anything.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "features/product/domain/product.h"

namespace morvane {

struct ProductCsvChange {
    Product product;     // with the file's values merged in
    bool isNew = false;  // its id is not in the catalogue given to the import
    int row = 0;         // the row of the file that first reached it, as a spreadsheet numbers it

    friend bool operator==(const ProductCsvChange&, const ProductCsvChange&) = default;
};

struct ProductCsvImport {
    std::vector<ProductCsvChange> changes;  // one per product the file touched, in the order first reached
    int skipped = 0;                        // data rows with no name, barcode, SKU or short code
    QStringList warnings;                   // rows read otherwise than written or skipped, in row order, with why
    QStringList failed;                     // rows nothing was written for, in row order, with why

    int added() const;
    int updated() const;

    friend bool operator==(const ProductCsvImport&, const ProductCsvImport&) = default;
};

class ProductCsv final {
public:
    ProductCsv() = delete;

    // The header row of the export layout: the 40 column names joined by ",".
    static QString templateHeader();

    // Every product as one row, in list order, after the 40 columns one column per attribute key
    // that no column holds (sorted). Text cells that a spreadsheet would run as a formula are
    // written with a leading apostrophe (the CSV codec's rule); the import drops it again.
    static QString exportText(const std::vector<Product>& products);

    // Matches each row to a product of `existing` by id, barcode, SKU, short code, extra
    // barcodes and, for a row without codes, name; a row that matches nothing makes a new
    // product. A blank or unreadable cell never clears a saved value. A row that reaches a
    // product an earlier row of the file reached merges into it only when it names no other
    // item; otherwise it fails. Every row skipped, failed or read otherwise than written is named.
    static ProductCsvImport importText(const QString& text, const std::vector<Product>& existing);
};

}  // namespace morvane
