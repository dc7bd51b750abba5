// A busy restaurant's years for the start benchmark, written beside the bills bench_shop writes: a
// menu of 300 dishes made from 200 ingredients, a recipe of each, 40 tables, and a day of 100 table
// sessions that ended in a dine-in bill of four dishes, each dish's recipe consumption and its
// audit entry, and 274 stock movements (the ingredients the bills took, the morning's purchases,
// the evening's wastage): 1,000,000 movements in ten years. Everything goes through the app's own
// boxes and stores into the database the caller opened, all of it pushed long ago.
#pragma once

#include <QDateTime>
#include <QString>

namespace morvane {
struct Bill;
}

namespace morvane::bench {

struct BenchTradeSpan;

inline constexpr int kRestaurantDishes = 300;
inline constexpr int kRestaurantIngredients = 200;
inline constexpr int kRestaurantTables = 40;
inline constexpr int kRestaurantDishesPerBill = 4;
inline constexpr int kRestaurantMovementsPerDay = 274;  // of 100 bills: 240 sales, 24 purchases, 10 wastage

// The id of the menu's `dish`th dish (0 to kRestaurantDishes - 1), whose recipe its sale posts.
QString restaurantDishId(int dish);
// The menu and its ingredients, a recipe of each dish, the tables, and the tables running now.
void writeRestaurantSetup();
// The restaurant's `n`th bill (0 the oldest), paid at `at`: its table's four dishes.
Bill restaurantBill(int n, const QDateTime& at);
// What the bills of `span` left beside them, the bills numbered from `numbered` at bench_shop's
// times: their ended sessions (the last two days' still on the floor, as the floor keeps them), their
// recipe consumption, and the days' stock movements made in it. The recipe store's kept index is
// made again over what was added, as the next start expects it.
void addRestaurantDays(const BenchTradeSpan& span, int billsPerDay, int numbered);

}  // namespace morvane::bench
