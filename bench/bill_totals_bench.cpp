// Recomputing the money of a sale in progress, as the checkout does on every rebuild: a cart of
// 200 lines with mixed GST rates, line discounts, price overrides and a few items with attributes
// (sizes, a buy-2-get-1 scheme), a percent bill discount and a service charge.
#include <benchmark/benchmark.h>

#include <QList>

#include "features/billing/domain/bill_totals.h"

namespace {

using morvane::BillCharges;
using morvane::BillPricing;
using morvane::BillTotals;
using morvane::CartItem;
using morvane::DiscountType;
using morvane::Product;

constexpr int kLines = 200;

QList<CartItem> cartOf(int lines) {
    const double rates[] = {0, 5, 12, 18, 28};
    QList<CartItem> cart;
    for (int i = 0; i < lines; ++i) {
        Product product;
        product.id = QStringLiteral("p%1").arg(i);
        product.name = QStringLiteral("Item %1").arg(i);
        product.price = 10 + (i * 37 % 500) + 0.25 * (i % 4);
        product.gstRate = rates[i % 5];
        product.unit = i % 7 == 0 ? QStringLiteral("kg") : QStringLiteral("pcs");
        if (i % 10 == 0) product.attributesJson = QStringLiteral(R"({"size":"M","color":"Blue"})");
        if (i % 25 == 0) product.attributesJson = QStringLiteral(R"({"scheme_buy":"2","scheme_free":"1"})");
        CartItem line = CartItem::fromProduct(product, {}, i % 7 == 0 ? 1.25 : 1 + i % 3);
        if (i % 6 == 0) line = line.copyWith({.discountPercent = 5});
        if (i % 9 == 0) line = line.copyWith({.priceOverride = product.price - 1});
        cart << line;
    }
    return cart;
}

void BM_BillTotals200Lines(benchmark::State& state) {
    const QList<CartItem> cart = cartOf(kLines);
    const BillCharges charges{.discountType = DiscountType::percent, .discountValue = 7.5, .serviceChargePercent = 5};
    const BillPricing pricing{.gstOnBills = true, .gstInclusive = state.range(0) != 0, .roundOff = true};
    for (auto _ : state) {
        benchmark::DoNotOptimize(BillTotals::compute(cart, charges, pricing));
    }
    state.SetLabel(state.range(0) != 0 ? "prices include GST" : "prices exclude GST");
}
BENCHMARK(BM_BillTotals200Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

