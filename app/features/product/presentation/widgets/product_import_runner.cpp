/*
 * Turns CSV text into product changes, stores them one by one and books their stock figures as
 * inventory movements. A product is stored before its movement is posted, so a refused product
 * books no stock, while a refused movement leaves the product saved without the new figure. A
 * failure does not stop the run: it is collected for the toast and the report.
 */
#include "features/product/presentation/widgets/product_import_runner.h"

#include <QHash>

#include <cmath>
#include <optional>

#include "features/inventory/domain/inventory_repository.h"
#include "features/inventory/domain/stock_movement_notes.h"
#include "features/product/data/product_csv.h"
#include "features/product/domain/usecases/add_product_use_case.h"
#include "features/product/domain/usecases/update_product_use_case.h"

namespace morvane {

namespace {

// A difference up to this size is no stock change: the figure is stored with the product and no
// movement is posted. Going from 4 to 4.00005 differs by 0.00005 and stays below it.
constexpr double kStockChange = 0.0001;

CreateStockMovementParams openingOf(const Product& product) {
    return {.productId = product.id,
            .type = StockMovementType::opening,
            .quantity = product.stock,
            .unitCost = product.purchasePrice,
            .supplier = product.supplierName,
            .note = movement_notes::kOpeningFromImport.toString(),
            .sellingPrice = product.price,
            .mrp = product.mrp};
}

// A count passes the target figure in newStock and leaves quantity at 0: bringing 10 down to 4 is
// sent as 4, not as -6.
CreateStockMovementParams countOf(const Product& product) {
    return {.productId = product.id,
            .type = StockMovementType::adjustment,
            .quantity = 0,
            .newStock = product.stock,
            .unitCost = product.purchasePrice,
            .note = movement_notes::kStockSetFromImport.toString(),
            .sellingPrice = product.price,
            .mrp = product.mrp};
}

}  // namespace

ProductImportRunner::Outcome ProductImportRunner::run(const QString& text, const std::vector<Product>& catalogue) {
    if (text.trimmed().isEmpty()) return {ToastType::warning, QStringLiteral("Paste CSV content first"), false, {}};
    const ProductCsvImport parsed = ProductCsv::importText(text, catalogue);
    QStringList notSaved = parsed.failed;
    // Captures notSaved by reference, so a call at the end also lists the failures added during
    // the loop.
    const auto report = [&] {
        QStringList lines;
        if (!notSaved.isEmpty()) lines << QStringLiteral("Not saved:") << notSaved;
        if (!parsed.warnings.isEmpty()) lines << QStringLiteral("Check these rows:") << parsed.warnings;
        return lines;
    };
    if (parsed.changes.empty()) {
        const QStringList said = parsed.failed + parsed.warnings;
        // True when no row failed and the warnings are as many as the skipped rows. A file with
        // just a header gives 0 and 0, one keyless row gives 1 and 1. Otherwise the toast quotes
        // the first failure, or the first warning if there is none.
        const bool nothingNamed = parsed.failed.isEmpty() && parsed.skipped == parsed.warnings.size();
        return {ToastType::warning, nothingNamed ? QStringLiteral("No items found in this file") : said.first(), false,
                report()};
    }

    // Holds pointers into `catalogue`, which must stay unchanged until the loop is done.
    QHash<QString, const Product*> saved;
    for (const Product& product : catalogue) saved.insert(product.id, &product);
    // Starts with the rows the parser refused, so the summary counts those and the refused writes
    // together.
    int failures = static_cast<int>(parsed.failed.size());
    std::optional<QString> firstFailure =
        parsed.failed.isEmpty() ? std::nullopt : std::optional<QString>(parsed.failed.first());
    // Set at the top of the loop body; `failed` reads its row number, so it must not run before
    // that.
    const ProductCsvChange* writing = nullptr;
    const auto failed = [&](const Failure& failure, const QString& what) {
        ++failures;
        if (!firstFailure) firstFailure = failure.message;
        notSaved << QStringLiteral("Row %1: %2%3").arg(writing->row).arg(what, failure.message);
    };
    const auto post = [&](const CreateStockMovementParams& params) {
        if (auto moved = m_services.inventory.createMovement(params); !moved)
            failed(moved.error(), QStringLiteral("stock not booked: "));
    };

    for (const ProductCsvChange& change : parsed.changes) {
        writing = &change;
        const Product& imported = change.product;
        if (change.isNew) {
            // Stock arrives through the ledger, from 0: a positive figure as opening stock, a
            // negative one as a count the ledger may refuse, so it is never stored unbooked.
            Product atZero = imported;
            atZero.stock = 0;
            // Looks at the size, not the sign: -2 also stores the product at 0 first and is then
            // posted as a count.
            const bool hasStock = std::abs(imported.stock) > kStockChange;
            if (auto added = m_services.addProduct.call(hasStock ? atZero : imported); !added) {
                failed(added.error(), QString());
                continue;
            }
            if (imported.stock > kStockChange)
                post(openingOf(imported));
            else if (hasStock)
                post(countOf(imported));
            continue;
        }
        const Product* before = saved.value(imported.id);
        const bool stockChanged = before && std::abs(before->stock - imported.stock) > kStockChange;
        Product stored = imported;
        // The old figure stays on the product until the ledger takes the new one. For 10 to 4, the
        // product is saved with 10 and the count then sets 4. The test for a negative figure also
        // catches one within the tolerance, such as -0.00005 over 0.
        if (before && (stockChanged || imported.stock < 0)) stored.stock = before->stock;
        if (auto updated = m_services.updateProduct.call(stored); !updated) {
            failed(updated.error(), QString());
            continue;
        }
        if (stockChanged) post(countOf(imported));
    }

    // Added and updated are the parser's counts, not the successful writes, so a product refused
    // on saving appears both here and among the failed.
    QString summary = QStringLiteral("Import done · +") + QString::number(parsed.added()) +
                      QStringLiteral(" · updated ") + QString::number(parsed.updated());
    if (parsed.skipped > 0) summary += QStringLiteral(" · skipped ") + QString::number(parsed.skipped);
    if (failures > 0) summary += QStringLiteral(" · ") + QString::number(failures) + QStringLiteral(" failed");
    if (failures == 0 && parsed.warnings.isEmpty()) return {ToastType::success, summary, true, {}};
    // Reached with a failure or a warning at hand, so first() is not called on an empty list:
    // whenever failures is above 0, firstFailure is set.
    const QString detail = firstFailure ? *firstFailure : parsed.warnings.first();
    return {ToastType::warning, summary + QLatin1Char('\n') + detail, true, report()};
}

}  // namespace morvane
