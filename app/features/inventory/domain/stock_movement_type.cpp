// Names, labels and directions of the stock movement kinds.
#include "features/inventory/domain/stock_movement_type.h"

#include <array>

namespace morvane {

namespace {

// The texts are plain character pointers so that the table can be a compile-time constant. `name`
// is the form that gets stored: change one, and movements already stored under it are no longer
// recognised.
struct KindInfo {
    StockMovementType type;
    const char* name;
    const char* label;
    StockDirection direction;
};

// In the order of the enumeration; `unknown` has no entry.
constexpr std::array<KindInfo, 11> kKinds{{
    {StockMovementType::stockIn, "stockIn", "Stock In", StockDirection::up},
    {StockMovementType::stockOut, "stockOut", "Stock Out", StockDirection::down},
    {StockMovementType::purchase, "purchase", "Purchase Entry", StockDirection::up},
    {StockMovementType::adjustment, "adjustment", "Stock Adjustment", StockDirection::set},
    {StockMovementType::sale, "sale", "Sale", StockDirection::down},
    {StockMovementType::saleVoid, "saleVoid", "Sale Void", StockDirection::up},
    {StockMovementType::saleReturn, "saleReturn", "Sales Return", StockDirection::up},
    {StockMovementType::purchaseReturn, "purchaseReturn", "Purchase Return", StockDirection::down},
    {StockMovementType::damage, "damage", "Damaged Stock", StockDirection::down},
    {StockMovementType::wastage, "wastage", "Wastage", StockDirection::down},
    {StockMovementType::opening, "opening", "Opening Stock", StockDirection::up},
}};

// Checked while compiling, so a row out of place stops the build instead of giving a kind its
// neighbour's name and direction. It looks at the rows present, so a kind added just before
// `unknown` also needs its row added and the array size raised.
constexpr bool inEnumerationOrder() {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<std::size_t>(kKinds[i].type) != i) return false;
    return true;
}
static_assert(inEnumerationOrder(), "infoOf indexes the table by the kind");

// Null for `unknown`, whose index 11 lies past the 11 rows, and for a value outside the
// enumeration.
const KindInfo* infoOf(StockMovementType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < kKinds.size() ? &kKinds[index] : nullptr;
}

}  // namespace

QString stockMovementTypeName(StockMovementType type) {
    // Made once: every movement written names its kind, and a copy of a made text costs no buffer.
    static const std::array<QString, kKinds.size()> kNames = [] {
        std::array<QString, kKinds.size()> names;
        for (std::size_t i = 0; i < kKinds.size(); ++i) names[i] = QString::fromLatin1(kKinds[i].name);
        return names;
    }();
    // `unknown` falls outside the names and gives an empty text; StockMovement::typeName deals
    // with that kind before calling here.
    const auto index = static_cast<std::size_t>(type);
    return index < kNames.size() ? kNames[index] : QString();
}

QString stockMovementTypeLabel(StockMovementType type) {
    const KindInfo* info = infoOf(type);
    return info ? QString::fromLatin1(info->label) : QString();
}

// The text "unknown" finds nothing either, as that kind has no row.
std::optional<StockMovementType> stockMovementTypeFromName(QStringView name) {
    for (const KindInfo& info : kKinds)
        if (name == QLatin1String(info.name)) return info.type;
    return std::nullopt;
}

// A kind without a row gets `none`, so it moves no count.
StockDirection stockDirection(StockMovementType type) {
    const KindInfo* info = infoOf(type);
    return info ? info->direction : StockDirection::none;
}

}  // namespace morvane
