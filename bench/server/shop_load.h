// What a busy shop's counters send the back office, as the program sends it: the catalogue once,
// then each day 200 bills of 5 lines a counter, each line's sale movement and its product with
// the stock the sale left. Seeded, so every run sends the same shop.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

namespace morvane::bench {

using Json = nlohmann::ordered_json;

inline constexpr int kProducts = 2'000;
inline constexpr int kCustomers = 500;
inline constexpr int kBillsPerDay = 200;  // a counter's
inline constexpr int kLinesPerBill = 5;   // each line one stock movement: 1,000 a day
inline constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

std::string productId(int n);

// The shop's catalogue and customers as the first counter pushes them, `count` from `first`.
Json catalogueProducts(int first, int count, std::int64_t stampMs);
Json customers(int first, int count, std::int64_t stampMs);

// One counter's side of the shop: its own stock and versions of the products, and the bills it rings.
class CounterLoad final {
public:
    // `counter` from 1; `dayOneMs` is when the simulated first day starts.
    CounterLoad(int counter, std::int64_t dayOneMs);

    // The push body of bills `first`..`first + count - 1` of `day` (from 1), with their movements
    // and products. A bill numbered online carries `billNo`; else each goes with the counter's own
    // offline number, which the server replaces by the next of the series.
    Json sales(int day, int first, int count, const std::string& billNo = {});

    // What the server answered a push or a pull: the versions the counter now holds, and with a
    // pull the stock that the other counters' sales and the pulled products leave here.
    void takeVersions(const Json& pushReply);
    void takePulledEvents(const Json& events);

private:
    Json bill(int day, int n, const std::string& billNo, Json& movements, std::map<std::string, Json>& products);

    int m_counter;
    std::int64_t m_dayOneMs;
    std::map<std::string, std::int64_t> m_versions;  // product id → the version this counter holds
    std::map<std::string, double> m_stock;           // product id → its stock here
};

}  // namespace morvane::bench
