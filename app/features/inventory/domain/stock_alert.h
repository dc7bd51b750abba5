// The low-stock and out-of-stock notices a movement raises when it takes stock across a line.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

enum class StockAlertKind { low, out };

struct StockAlert {
    StockAlertKind kind = StockAlertKind::low;
    QString productId{};
    QString name{};  // the product's, as the alert was raised
    QString text{};  // "Rice is down to 5", "Rice is out of stock": the activity log keeps it in English
    double previousStock = 0;
    double newStock = 0;

    QString action() const;  // the activity log's "low_stock", "out_of_stock"
    // The notice's title ("Low stock", "Out of stock") and text in the screens' language when it
    // is raised: the inbox keeps them as the shop read them then.
    QString shownTitle() const;
    QString shownText() const;

    friend bool operator==(const StockAlert&, const StockAlert&) = default;
};

// Only a crossing raises a notice, not every movement below the line: out of stock when stock
// falls from above 0 to 0 or below; low when a product with a reorder threshold falls from above
// its level to a stock above 0 and at most the level.
std::optional<StockAlert> stockAlertFor(const QString& name, const QString& productId, bool hasThreshold,
                                        double newStock, double previousStock, double level);

}  // namespace morvane
