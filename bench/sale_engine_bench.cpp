// The sale engine's arithmetic as the counter recomputes it on every change: a cart of 200 lines
// of which 50 carry a buy-2-get-1 scheme and a modifier note, against the same cart without them.
#include <benchmark/benchmark.h>

#include <QList>

#include "features/billing/domain/bill_totals.h"

namespace {

using morvane::BillCharges;
using morvane::BillPricing;
using morvane::BillTotals;
using morvane::CartItem;
using morvane::Product;

QList<CartItem> cartOf(int lines, int schemeLines) {
    QList<CartItem> cart;
    for (int i = 0; i < lines; ++i) {
        Product product{.id = QStringLiteral("p%1").arg(i), .name = QStringLiteral("Item %1").arg(i),
                        .price = 20.0 + i % 90, .gstRate = i % 2 == 0 ? 5.0 : 18.0};
        const bool scheme = i % (lines / schemeLines) == 0 && schemeLines > 0;
        if (scheme) product.attributesJson = QStringLiteral(R"({"scheme_buy":"2","scheme_free":"1","size":"M"})");
        cart << CartItem::fromProduct(product, scheme ? QStringLiteral("Extra cheese, Large") : QString(), 3);
    }
    return cart;
}

void BM_SaleTotals200Lines(benchmark::State& state) {
    const QList<CartItem> cart = cartOf(200, static_cast<int>(state.range(0)));
    const BillCharges charges{.discountType = morvane::DiscountType::percent, .discountValue = 5};
    const BillPricing pricing{.gstOnBills = true, .roundOff = true};
    for (auto _ : state) benchmark::DoNotOptimize(BillTotals::compute(cart, charges, pricing));
    state.SetLabel(state.range(0) > 0 ? "50 lines with schemes and modifiers" : "plain lines");
}
BENCHMARK(BM_SaleTotals200Lines)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
