// The stock a pull keeps: the signed change each kind of movement stands for, and when this
// device's own movements are added to the server's figure.
#include "features/inventory/domain/pulled_stock.h"

#include <gtest/gtest.h>

#include "features/inventory/domain/stock_movement_type.h"

namespace morvane {
namespace {

TEST(PulledStock, EachKindTextGivesItsSignedChange) {
    struct Case {
        const char* kind;
        double newStock, previousStock, quantity, delta;
    };
    const Case cases[] = {
        {"Purchase Return", 0, 0, -3, -3}, {"saleVoid", 0, 0, -3, 3}, {"stock_in", 0, 0, 2, 2},
        {"SALE", 9, 10, 1, -1},            {"opening", 0, 0, 4, 4},   {"adjustment", 7, 10, 99, -3},
        {"recount", 6, 4, 9, 2},           {"", 6, 4, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(signedStockDelta(c.kind, c.newStock, c.previousStock, c.quantity), c.delta);
    }
}

// The stored names are matched as they are, before any cleaning: each must still move stock as
// its respelt forms do, which only the cleaned match knows.
TEST(PulledStock, EveryKindsStoredNameMovesStockAsItsRespeltNameDoes) {
    for (int i = 0; i < static_cast<int>(StockMovementType::unknown); ++i) {
        const auto type = static_cast<StockMovementType>(i);
        const QString name = stockMovementTypeName(type);
        SCOPED_TRACE(name.toStdString());
        QString respelt;  // "saleVoid" as "SALE_VOID"
        for (const QChar c : name) {
            if (c.isUpper()) respelt += u'_';
            respelt += c.toUpper();
        }
        const StockDirection direction = stockDirection(type);
        const double expected = direction == StockDirection::up     ? 2
                                : direction == StockDirection::down ? -2
                                                                    : 5;
        EXPECT_EQ(signedStockDelta(name, 9, 4, -2), expected);
        EXPECT_EQ(signedStockDelta(respelt, 9, 4, -2), expected);
    }
}

TEST(PulledStock, TheServersFigureGetsOnlyTheMovementsItHasNotSeen) {
    const std::int64_t lastPush = 1000;
    const StockMoveSnap pushedSale{"sale", 2, 10, 8, 900};
    const StockMoveSnap unpushedSale{"sale", 1, 8, 7, 1100};
    // Another counter's sales, stamped by the server after this device's last push.
    const StockMoveSnap theirSale{"sale", 2, 8, 6, 1200, false};
    const StockMoveSnap theirNextSale{"sale", 1, 6, 5, 1300, false};
    struct Case {
        const char* name;
        std::optional<double> local;
        QList<StockMoveSnap> moves;
        double pulled, kept;
    };
    const Case cases[] = {
        {"the server holds the pushed sale", 8, {pushedSale, unpushedSale}, 9, 8},
        {"the server holds none of this device's sales", 8, {pushedSale, unpushedSale}, 11, 8},
        {"no product here", std::nullopt, {unpushedSale}, 5, 4},
        {"no movements here: the server's figure stands", 3, {}, 5, 5},
        {"another counter's sales are in the server's figure",
         5,
         {pushedSale, theirSale, theirNextSale},
         5,
         5},
        {"and beside them this device's unpushed sale",
         4,
         {pushedSale, theirSale, theirNextSale, unpushedSale},
         5,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reconcilePulledStock(c.local, c.moves, lastPush, c.pulled), c.kept);
    }
}

}  // namespace
}  // namespace morvane
