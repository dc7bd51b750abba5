// Profit reports. Costs come from the catalogue as it is now, not as it was at the sale.
#include "features/order/domain/reports/profit_reports.h"

#include <cmath>

#include "features/order/domain/reports/keyed_totals.h"

namespace morvane::reports {

using namespace report_rules;

namespace {

// What a bill's sales are the shop's: its total less the output GST it charged, which is the
// government's. A credit note's tax is stored negative, so its return takes its tax back off too.
double salesNetOfGst(const Bill& bill) {
    return bill.total - bill.gstAmount;
}

// The same of one line's value: prices that include GST carry the tax of the line's rate.
double lineSalesNetOfGst(const Bill& bill, const BillLineItem& line, double value) {
    const bool taxed = std::fabs(bill.gstAmount) > kAmountPresent && line.gstRate > 0;
    return taxed && bill.gstInclusive ? value * 100 / (100 + line.gstRate) : value;
}

// An item without a purchase price is costed at its selling price, as sold without a margin: net
// of the GST a price including it carries, as its sales are counted.
double unitCostOf(const Product* product, const Bill& bill, const BillLineItem& line) {
    if (!product) return 0;
    if (product->purchasePrice > kAmountPresent) return product->purchasePrice;
    return lineSalesNetOfGst(bill, line, product->price);
}

// The cost of the bill's lines as stored; a return enters through its own credit note.
double billCost(const Bill& bill, const ProductsById& products) {
    double cost = 0;
    for (const BillLineItem& line : bill.items)
        cost += line.quantity * unitCostOf(productOf(products, line.productId), bill, line);
    return cost;
}

double marginOf(double sales, double cost) {
    return sales > kAmountPresent ? (sales - cost) / sales * 100 : 0;
}

}  // namespace

ReportResult profitLossReport(const BillRefs& bills, const ExpenseRefs& expenses, const ProductsById& products) {
    double gross = 0, cost = 0;
    for (const Bill* bill : bills) {
        if (bill->isVoided) continue;
        gross += salesNetOfGst(*bill);
        cost += signOf(*bill) * billCost(*bill, products);
    }
    double spent = 0;
    for (const Expense* expense : expenses) spent += expense->amount;
    const double profit = gross - cost;
    const double net = gross - cost - spent;
    const QString pct = percent(gross > kAmountPresent ? profit / gross * 100 : 0);
    const QString netLabel = net >= 0 ? QStringLiteral("Net Profit") : QStringLiteral("Net Loss");
    ReportResult result{.type = ReportType::profitLoss,
                        .columns = {"Particular", "Amount"},
                        .rows = {{"Gross Sales", money(gross)},
                                 {"Cost of Goods", money(cost)},
                                 {"Gross Profit", money(profit)},
                                 {"Gross Profit %", pct},
                                 {"Expenses", money(spent)},
                                 {netLabel, money(std::fabs(net))}}};
    result.summary.set("Gross Sales", money(gross));
    result.summary.set("COGS", money(cost));
    result.summary.set("Gross Profit", money(profit));
    result.summary.set("Gross Profit %", pct);
    result.summary.set("Expenses", money(spent));
    result.summary.set(netLabel, money(std::fabs(net)));
    return result;
}

ReportResult itemProfitReport(const BillRefs& bills, const ProductsById& products) {
    struct Item {
        QString name;
        bool named = false;
        double qty = 0, sales = 0, cost = 0;
    };
    KeyedTotals<Item> items;
    for (const Bill* bill : bills) {
        // Returns are read from the sold lines' returned quantities instead of their credit notes.
        if (bill->isVoided || bill->notes.startsWith(QLatin1String("CREDIT_NOTE"))) continue;
        for (const BillLineItem& line : bill->items) {
            const double kept = line.quantity - line.returnedQty;
            if (!(kept > kQtyPresent)) continue;
            const double share = std::fabs(line.quantity) > kQtyPresent ? kept / line.quantity : 0;
            const Product* product = productOf(products, line.productId);
            Item& item = items.at(product, line.productId.isEmpty() ? line.name : line.productId);
            if (!item.named) {
                item.name = soldName(line, product);  // the first line's name
                item.named = true;
            }
            item.qty += kept;
            item.sales += lineSalesNetOfGst(*bill, line, line.unitNet() * line.quantity * share);
            item.cost += kept * unitCostOf(product, *bill, line);
        }
    }
    std::vector<Item>& sorted = items.records();
    std::sort(sorted.begin(), sorted.end(),
              [](const Item& a, const Item& b) { return a.sales - a.cost > b.sales - b.cost; });
    ReportResult result{.type = ReportType::itemProfit,
                        .columns = {"Item", "Qty", "Sales", "Cost", "Profit", "Margin %"}};
    double qty = 0, sales = 0, cost = 0;
    for (const Item& item : sorted) {
        qty += item.qty;
        sales += item.sales;
        cost += item.cost;
        result.rows.append({item.name, plainNumber(item.qty), money(item.sales), money(item.cost),
                            money(item.sales - item.cost), percent(marginOf(item.sales, item.cost))});
    }
    result.summary.set("Items", count(result.rows.size()));
    result.summary.set("Qty", plainNumber(qty));
    result.summary.set("Sales", money(sales));
    result.summary.set("Cost", money(cost));
    result.summary.set("Profit", money(sales - cost));
    result.summary.set("Margin %", percent(marginOf(sales, cost)));
    return result;
}

ReportResult saleWiseProfitReport(const BillRefs& bills, const ProductsById& products) {
    ReportResult result{.type = ReportType::saleWiseProfit,
                        .columns = {"Bill", "Date", "Sales", "Cost", "Profit", "Margin"}};
    double sales = 0, cost = 0;
    for (const Bill* bill : bills) {
        if (bill->isVoided) continue;
        const double sign = signOf(*bill);
        const double s = std::fabs(salesNetOfGst(*bill)) * sign;
        const double k = sign * billCost(*bill, products);
        const double margin = std::fabs(s) > kAmountPresent ? (s - k) / std::fabs(s) * 100 : 0;
        sales += s;
        cost += k;
        result.rows.append({bill->billNo, dt(bill->createdAt), money(s), money(k), money(s - k), percent(margin)});
    }
    result.summary.set("Sales", money(sales));
    result.summary.set("Cost", money(cost));
    result.summary.set("Profit", money(sales - cost));
    return result;
}

}  // namespace morvane::reports
