/*
 * Builds repeatable JSON load for a shop: free functions give slices of the catalogue and
 * customers, and CounterLoad gives one counter's sales. A call for sales rings its bills one by
 * one; each line lowers the counter's stock, adds a movement and refreshes the product copy sent
 * along. Push replies and pulled events feed the stock and version maps, which the next sales
 * read. Hand those answers back before asking for more sales, or the products go out with old base
 * versions and counts.
 */
#include "bench/server/shop_load.h"

#include <cstdio>

namespace morvane::bench {

namespace {

constexpr double kOpeningStock = 1'000'000;  // enough that a year of sales never runs it out

// Zeros go in front up to the width, so padded(42, 4) is "0042". A longer number is kept whole,
// not cut: padded(12345, 4) is "12345".
std::string padded(int n, int width) {
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// Whole prices from 10 to 499 that repeat after 490 products: product 1999 costs 10 + 39 = 49.
double priceOf(int product) { return 10 + product % 490; }

// Only the stock, stamp and base version vary between calls for the same n, so the copy a sale
// sends matches the catalogue's in all other fields.
Json product(int n, double stock, std::int64_t stampMs, std::int64_t baseVersion) {
    return {{"id", productId(n)},
            {"name", "Item " + padded(n, 4) + " 500 g"},
            {"barcode", "890" + padded(n, 10)},
            {"category", "Category " + std::to_string(n % 40)},
            {"price", priceOf(n)},
            {"mrp", priceOf(n) + 5},
            {"purchase_price", priceOf(n) * 0.8},
            {"stock", stock},
            {"unit", "pcs"},
            {"hsn_code", "0902"},
            {"gst_rate", 5},
            {"min_stock", 10},
            {"updated_at_ms", stampMs},
            {"base_version", baseVersion}};
}

}  // namespace

// This string is also the key of the stock and version maps, so ids in server answers must have
// the same form to meet the counter's own entries.
std::string productId(int n) { return "product-" + padded(n, 5); }

Json catalogueProducts(int first, int count, std::int64_t stampMs) {
    Json list = Json::array();
    // The slice is clipped at the end of the catalogue: first 1900 with count 200 gives 100
    // products, and a first of 2000 or more gives an empty array.
    for (int n = first; n < first + count && n < kProducts; ++n) list.push_back(product(n, kOpeningStock, stampMs, 0));
    return list;
}

Json customers(int first, int count, std::int64_t stampMs) {
    Json list = Json::array();
    // Clipped at kCustomers in the same way as the catalogue, so a caller can step by a fixed
    // count without fitting the last slice.
    for (int n = first; n < first + count && n < kCustomers; ++n)
        list.push_back({{"id", "customer-" + padded(n, 4)},
                        {"name", "Customer " + std::to_string(n)},
                        {"mobile", "98" + padded(n, 8)},
                        {"credit_limit", 5000},
                        {"address", "Shop lane " + std::to_string(n % 90)},
                        {"created_at_ms", stampMs},
                        {"updated_at_ms", stampMs},
                        {"base_version", 0}});
    return list;
}

CounterLoad::CounterLoad(int counter, std::int64_t dayOneMs) : m_counter(counter), m_dayOneMs(dayOneMs) {}

// Not a pure function: it lowers m_stock, so asking twice for the same range repeats the bill ids
// but subtracts the quantities again. A billNo that isn't empty goes on all bills of the call, so
// pass count 1 when numbers must differ.
Json CounterLoad::sales(int day, int first, int count, const std::string& billNo) {
    Json bills = Json::array();
    Json movements = Json::array();
    std::map<std::string, Json> products;  // the last copy of each product the bills touched
    // Bills run in ascending order because each starts from the stock the one before it left.
    for (int n = first; n < first + count; ++n) bills.push_back(bill(day, n, billNo, movements, products));
    Json changed = Json::array();
    for (auto& [id, copy] : products) changed.push_back(std::move(copy));
    return {{"bills", std::move(bills)}, {"stock_movements", std::move(movements)}, {"products", std::move(changed)}};
}

Json CounterLoad::bill(int day, int n, const std::string& billNo, Json& movements, std::map<std::string, Json>& products) {
    // Seeded by position, so a bill's lines don't depend on how bills are batched: counter 2, day
    // 3, bill 42 gives 20,003,042. Seeds stay distinct while n is below 1,000 and day below
    // 10,000; the sum is an int, which limits counter to 214.
    std::mt19937 dice(static_cast<unsigned>(m_counter * 10'000'000 + day * 1'000 + n));
    std::uniform_int_distribution<int> anyProduct(0, kProducts - 1);
    // The counter opens at 09:00 and rings its bills through twelve hours.
    const std::int64_t madeMs = m_dayOneMs + (day - 1) * kDayMs + 9 * 3'600'000LL + n * (12 * 3'600'000LL / kBillsPerDay);
    // Movement ids start with this id, and takePulledEvents knows the counter's own movements by
    // its "bill-c" prefix; change both together.
    const std::string id = "bill-c" + std::to_string(m_counter) + "-d" + padded(day, 3) + "-" + padded(n, 4);
    // The counter's offline form: "INV<day>-C001-0042", which the server numbers in its series.
    const std::string number = billNo.empty() ? "INV" + std::to_string(day) + "-C" + padded(m_counter, 3) + "-" + padded(n, 4) : billNo;
    Json items = Json::array();
    double subtotal = 0;
    for (int line = 0; line < kLinesPerBill; ++line) {
        // The product is drawn before the quantity, and swapping the draws would change the bills.
        // One product may come up on several lines, each with its own movement.
        const int which = anyProduct(dice);
        const std::string pid = productId(which);
        const double quantity = 1 + dice() % 3;
        const double price = priceOf(which);
        subtotal += price * quantity;
        items.push_back({{"product_id", pid},          {"name", "Item " + padded(which, 4) + " 500 g"},
                         {"barcode", "890" + padded(which, 10)}, {"price", price},
                         {"quantity", quantity},        {"note", ""},
                         {"discount_percent", 0},       {"returned_qty", 0},
                         {"mrp", price + 5},            {"batch_no", ""},
                         {"expiry_ms", 0},              {"serial_number", ""},
                         {"unit", "pcs"},               {"variant_label", ""},
                         {"imagePath", ""},             {"hsn_code", "0902"},
                         {"gst_rate", 5}});
        // The opening stock is set only at the first touch; later the entry found keeps its count.
        // Selling 3 of a fresh product records 1,000,000 before and 999,997 after.
        const auto held = m_stock.try_emplace(pid, kOpeningStock).first;
        const double before = held->second;
        held->second -= quantity;
        movements.push_back({{"id", id + "-m" + std::to_string(line)},
                             {"product_id", pid},
                             {"product_name", "Item " + padded(which, 4) + " 500 g"},
                             {"type", "sale"},
                             {"quantity", quantity},
                             {"previous_stock", before},
                             {"new_stock", held->second},
                             {"unit_cost", price * 0.8},
                             {"supplier", ""},
                             {"reference_no", number},
                             {"note", ""},
                             {"bill_id", id},
                             {"supplier_refund", 0},
                             {"created_at_ms", madeMs},
                             {"updated_at_ms", madeMs}});
        const auto version = m_versions.find(pid);
        // Overwrites the copy from earlier lines, so the push holds each product once with its
        // final stock. A product with no noted version goes out as 1, and selling doesn't raise
        // the version.
        products[pid] = product(which, held->second, madeMs, version == m_versions.end() ? 1 : version->second);
    }
    // Prices include the 5% tax, so it is taken out of the subtotal, not added: 210 holds 10 of
    // tax, split 5 and 5, and the total stays 210.
    const double gst = subtotal * 5 / 105;
    return {{"id", id},
            {"bill_no", number},
            {"created_at_ms", madeMs},
            {"updated_at_ms", madeMs},
            {"subtotal", subtotal},
            {"discount_type", "none"},
            {"discount_value", 0},
            {"discount_amount", 0},
            {"gst_percent", 5},
            {"gst_amount", gst},
            {"cgst_amount", gst / 2},
            {"sgst_amount", gst / 2},
            {"igst_amount", 0},
            {"is_interstate", false},
            {"shop_gstin", "27ABCDE1234F1Z5"},
            {"customer_gstin", ""},
            {"total", subtotal},
            {"payment_method", "cash"},
            {"is_paid", true},
            {"is_voided", false},
            {"customer_name", ""},
            {"customer_mobile", ""},
            {"notes", ""},
            {"cash_amount", subtotal},
            {"card_amount", 0},
            {"upi_amount", 0},
            {"due_amount", 0},
            {"table_id", ""},
            {"table_label", ""},
            {"waiter_name", ""},
            {"guest_count", 0},
            {"session_id", ""},
            {"round_off_amount", 0},
            {"service_charge_amount", 0},
            {"gst_inclusive", true},
            {"token_no", ""},
            {"provisional_no", ""},
            {"base_version", 0},
            {"settlement_summary", "Cash " + std::to_string(static_cast<long>(subtotal)) + " · Card 0 · UPI 0 · Due 0"},
            {"items", std::move(items)}};
}

void CounterLoad::takeVersions(const Json& pushReply) {
    const auto versions = pushReply.find("entity_versions");
    // A reply without the array leaves the versions as they were.
    if (versions == pushReply.end() || !versions->is_array()) return;
    for (const Json& noted : *versions)
        if (noted.value("type", "") == "product") m_versions[noted.value("id", "")] = noted.value("version", 0);
}

// As a counter takes a pull: another counter's sale moves the stock here by what it sold, and a
// product pulled brings the server's count, which holds every sale the server has, so it is
// taken last. This counter's own movements, were they handed back, are counted already.
void CounterLoad::takePulledEvents(const Json& events) {
    if (!events.is_array()) return;
    // The closing dash keeps counter 1 from taking "bill-c10-" ids for its own.
    const std::string ownMovements = "bill-c" + std::to_string(m_counter) + "-";
    std::map<std::string, double> counted;  // product id → the server's count, from its product
    for (const Json& event : events) {
        const auto found = event.find("payload");
        if (found == event.end() || !found->is_object()) continue;
        const Json& payload = *found;
        const std::string id = event.value("entity_id", "");
        // An own movement fails this test and then the product test too, so it falls through
        // without effect.
        if (event.value("entity_type", "") == "stock_movement" && !id.starts_with(ownMovements)) {
            const std::string product = payload.value("product_id", "");
            // A product not yet sold here starts from the opening stock before the other counter's
            // quantity comes off.
            m_stock.try_emplace(product, kOpeningStock).first->second -= payload.value("quantity", 0.0);
        } else if (event.value("entity_type", "") == "product") {
            m_versions[id] = payload.value("version", 0);
            // Without a numeric stock the version is still taken, but the count stays. The last of
            // several events for a product wins.
            if (payload.contains("stock") && payload["stock"].is_number()) counted[id] = payload["stock"].get<double>();
        }
    }
    // Set after the loop so that event order doesn't matter: if a count of 990 already includes a
    // sale of 3 listed after it, setting it at once would end at 987.
    for (const auto& [id, stock] : counted) m_stock[id] = stock;
}

}  // namespace morvane::bench
