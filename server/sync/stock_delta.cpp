/*
 * Turns a stock movement into a signed change: the folded kind is looked up in a table of signs,
 * and a kind not found there falls back on the difference between the two stock figures.
 */
#include "server/sync/stock_delta.h"

#include <cctype>
#include <cmath>
#include <string_view>

namespace morvane::server {

namespace {

struct Direction {
    std::string_view kind;  // folded: lower case, without blanks, "_" and "-"
    int sign;
};

constexpr Direction kDirections[] = {
    {"stockin", 1},        {"purchase", 1},       {"salevoid", 1}, {"salereturn", 1}, {"opening", 1},
    {"stockout", -1},      {"sale", -1},          {"damage", -1},  {"wastage", -1},   {"purchasereturn", -1},
};

std::string folded(const std::string& kind) {
    std::string out;
    for (const char c : kind)
        if (c != ' ' && c != '_' && c != '-') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

double stockDelta(const std::string& kind, double newStock, double previousStock, double quantity) {
    const std::string key = folded(kind);
    // The sign comes from the kind alone: a sale of 3 or of -3 gives -3. An unlisted kind going
    // from 10 to 12 gives 2.
    for (const Direction& direction : kDirections)
        if (direction.kind == key) return direction.sign * std::abs(quantity);
    return newStock - previousStock;
}

}  // namespace morvane::server
