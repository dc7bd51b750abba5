// The stock movements' index drafted on a worker lays every list out as the index's own changes
// do, however a slice of it is asked for.
#include "features/inventory/data/movement_index_draft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "features/inventory/data/movement_box.h"
#include "features/inventory/data/stock_movement_model_adapter.h"
#include "features/order/data/chunked_id_lists.h"
#include "tests/support/draft_slices.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Key;
using stowbox::Value;
using Entries = std::vector<std::pair<Key, Value>>;

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kJune = 1'780'000'000'000;  // a morning of 2026

// A lunch so busy that one day's, one bill's and one product's month's lists each fill every chunk
// their group has, the last one taking the rest; and a few other days, bills, products and wastage.
std::vector<std::shared_ptr<StockMovementModel>> busyLunch() {
    constexpr int kBusy = int(ChunkedIdLists::kChunkEntries * ChunkedIdLists::kChunksPerGroup) + 70;
    std::vector<std::shared_ptr<StockMovementModel>> movements;
    for (int n = 0; n < kBusy + 300; ++n) {
        auto movement = std::make_shared<StockMovementModel>();
        const bool busy = n < kBusy;
        movement->id = QStringLiteral("m%1").arg(n, 6, 10, QChar('0'));
        movement->productId = busy ? QStringLiteral("rice") : QStringLiteral("p%1").arg(n % 7);
        movement->referenceNo = busy ? QStringLiteral("INV-1") : n % 5 ? QStringLiteral("INV-%1").arg(n % 40) : QString();
        movement->type = n % 11 == 0 ? "wastage" : "sale";
        movement->quantity = 0.25 * (n % 4);
        movement->note = n % 3 == 0 ? QStringLiteral("spilt") : QString();
        movement->createdAt = busy ? kJune + n : kJune + (n % 60) * kDay;
        movements.push_back(std::move(movement));
    }
    return movements;
}

Entries sorted(Entries entries) {
    std::ranges::sort(entries, [](const auto& a, const auto& b) {
        return a.first.isInt() != b.first.isInt() ? a.first.isInt() : a.first.toString() < b.first.toString();
    });
    return entries;
}

TEST(MovementIndexDraftTest, MakesTheEntriesTheIndexMakesOfTheSameMovementsInSlicesOfAnySize) {
    const std::vector<std::shared_ptr<StockMovementModel>> movements = busyLunch();
    test::TempStowbox disk;
    disk.engine().registerAdapter<StockMovementModel>(std::make_shared<StockMovementModelAdapter>());
    MovementBox box = MovementBox::open(disk.engine());
    MovementBox::Entries written;
    for (const auto& movement : movements) written.emplace_back(Key(movement->id.toStdString()), movement);
    box.putAll(std::move(written));
    Entries indexed;
    for (const Key& key : box.index().keys())
        if (key != Key("ids") && key != Key("layout")) indexed.emplace_back(key, *box.index().get(key));
    indexed = sorted(std::move(indexed));

    for (const std::size_t slice : {std::size_t(1), std::size_t(256), indexed.size() + 1}) {
        SCOPED_TRACE(slice);
        MovementIndexDraft draft;
        for (const auto& movement : movements) draft.take(*movement);
        EXPECT_EQ(sorted(test::entriesTakenInSlices(draft, slice)), indexed);
        EXPECT_TRUE(draft.takeEntries(slice).empty()) << "an entry handed over twice";
    }
}

}  // namespace
}  // namespace morvane
