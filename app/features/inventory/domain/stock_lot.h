// Stock of one batch of a product, and the rules that merge incoming lots and consume them
// earliest expiry first.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace morvane {

struct StockLot;

// A lot holding this much or less counts as empty: it is never kept and never consumed.
inline constexpr double kLotEmptyQty = 1e-7;

enum class LotConsumeMode {
    fefoSale,      // preferred lot, then unexpired lots earliest expiry first; expired lots keep their stock
    expiredFirst,  // preferred lot, then expired lots, then every other lot, each earliest expiry first
};

struct LotConsumption {
    QList<StockLot> lots{};      // the product's lots afterwards, in input order, empty ones left out
    QList<StockLot> consumed{};  // one slice per lot taken from, in the order taken; qty = amount taken

    // The batch numbers of the slices, trimmed, without empty ones and repeats, joined with ", ".
    QString batchLabel() const;

    bool operator==(const LotConsumption&) const = default;
};

struct StockLot {
    QString id{};  // version-4 UUID, also the key in the box
    QString productId{};
    QString batchNo{};  // trimmed
    std::optional<QDateTime> expiry{};
    std::optional<QDateTime> mfg{};
    double qty = 0;  // on hand, retail units
    double unitCost = 0;
    double sellingPrice = 0;
    double mrp = 0;
    QString supplierName{};  // trimmed
    QString source{};        // "OPEN", "PURCHASE", "IN" or "RETURN"
    std::int64_t createdAtMs = 0;
    // The selling price and MRP above are the batch's own, each 0 where the batch has none and
    // sells at its item's. Lots stored before this was kept hold copies of their item's figures
    // of the day, which an edit of the item never reached: they read false, and sell at the item's.
    bool ownPrices = false;

    // The product's open lot: stock without batch and expiry.
    bool isOpen() const;
    // The selling price and the MRP the shop gave this batch apart from its item; none where it
    // gave none, where the lot is the item's open stock, or where the figures are an older
    // store's copies of the item's (`ownPrices`).
    std::optional<double> ownSellingPrice() const;
    std::optional<double> ownMrp() const;
    // Expired from the day after the expiry date, by local calendar dates.
    bool isExpired(const QDateTime& now = QDateTime::currentDateTime()) const;
    // Not expired, and expiring at most 30 calendar days after `now`.
    bool isNearExpiry(const QDateTime& now = QDateTime::currentDateTime()) const;

    StockLot copyWith(double newQty) const;

    // `lots` with `incoming` merged in: an open lot tops up the first open lot of the list,
    // anything else is appended.
    static QList<StockLot> addQty(const QList<StockLot>& lots, const StockLot& incoming);

    // Earliest expiry first, lots without expiry last, the older lot first on a tie.
    static int compareFefo(const StockLot& a, const StockLot& b);

    // Takes `qty` from the lots, the preferred lot first. Whatever the lots cannot cover is not
    // reported: the caller's stock figure moves by the full quantity regardless.
    static LotConsumption consumeFefoDetailed(const QList<StockLot>& lots, LotConsumeMode mode,
                                              const QString& preferredLotId, double qty,
                                              const QDateTime& now = QDateTime::currentDateTime());

    bool operator==(const StockLot&) const = default;
};

}  // namespace morvane
