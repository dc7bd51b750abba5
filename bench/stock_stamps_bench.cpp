// The stock movements' change stamps at a busy counter's age: two million movements a year, from a
// new shop to ten years (twenty million). A sale stamps its 20 movements: in their own box, each
// the read and rewrite of its bucket; as earlier versions kept them, 20 new keys among the
// settings, which every start reads whole and holds. The boxes are written once into the shops'
// folder and kept for later runs (a sale measured here adds its stamps to them).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_shop.h"
#include "bench/process_memory.h"
#include "core/sync/stock_stamps.h"
#include "core/utils/record_id.h"
#include "stowbox/stowbox_impl.h"

namespace {

using namespace morvane;
using stowbox::Value;

constexpr std::int64_t kMovementsAYear = 2'000'000;
constexpr std::int64_t kFirstStampMs = 1'500'000'000'000;
constexpr std::int64_t kSaleLines = 20;

// The nth kept movement's id, a version 4 UUID's text as the app makes them, the same on every run.
std::string movementId(std::uint64_t n) {
    std::uint64_t x = n + 0x9e3779b97f4a7c15ull;
    const auto next = [&x] {
        x += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    };
    const std::uint64_t high = next();
    const std::uint64_t low = next();
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", unsigned(high >> 32),
                  unsigned(high >> 16) & 0xffff, unsigned(high) & 0xfff,
                  unsigned(0x8000 | ((low >> 48) & 0x3fff)),
                  static_cast<unsigned long long>(low & 0xffffffffffffull));
    return text;
}

// A folder of the shops' folder, written by `make` into an engine of its own when it was not
// written whole before.
QString keptFolder(const QString& name, const std::function<void(stowbox::StowboxImpl&)>& make) {
    const QString folder = bench::benchShopsFolder() + QStringLiteral("/") + name;
    const QString done = folder + QStringLiteral("/written");
    if (QFile::exists(done)) return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    {
        stowbox::StowboxImpl engine;
        engine.init(folder.toStdString());
        make(engine);
    }
    QFile(done).open(QIODevice::WriteOnly);
    return folder;
}

// `count` movements' stamps in their own box, as pulled, each bucket written once: in bucket order.
QString stampsBox(std::int64_t count) {
    return keptFolder(QStringLiteral("stock-stamps-v1-%1").arg(count), [count](stowbox::StowboxImpl& engine) {
        StockStamps stamps(engine.openLazyBox<Value>(StockStamps::kBoxName));
        // Bucket and number of each, packed: 22 bits of bucket above 25 of number.
        std::vector<std::uint64_t> order;
        order.reserve(std::size_t(count));
        for (std::int64_t n = 0; n < count; ++n)
            order.push_back(std::uint64_t(stamps.bucketOf(movementId(n))) << 25 | std::uint64_t(n));
        std::sort(order.begin(), order.end());
        std::vector<std::pair<std::string, StampBuckets::Kept>> batch;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::uint64_t n = order[i] & ((1u << 25) - 1);
            batch.emplace_back(movementId(n), ChangeStamp{.atMs = kFirstStampMs + std::int64_t(n) * 15'000,
                                                          .origin = ChangeOrigin::server});
            const bool bucketEnds = i + 1 == order.size() || (order[i + 1] >> 25) != (order[i] >> 25);
            if (batch.size() >= 200'000 && bucketEnds) {
                stamps.put(batch);
                batch.clear();
            }
        }
        if (!batch.empty()) stamps.put(batch);
        stamps.box().flush();
    });
}

// The same stamps as earlier versions kept them: a key each among the settings.
QString settingsWithStamps(std::int64_t count) {
    return keptFolder(
        QStringLiteral("settings-stock-stamps-v1-%1").arg(count), [count](stowbox::StowboxImpl& engine) {
            stowbox::Box<Value> settings = engine.openBox<Value>("settings");
            stowbox::Box<Value>::Entries batch;
            for (std::int64_t n = 0; n < count; ++n) {
                batch.emplace_back(stowbox::Key("sync_updated_stock_" + movementId(std::uint64_t(n))),
                                   Value(kFirstStampMs + n * 15'000));
                if (batch.size() == 200'000) settings.putAll(std::exchange(batch, {}));
            }
            if (!batch.empty()) settings.putAll(std::move(batch));
            settings.flush();
        });
}

std::int64_t fileSize(const QString& folder, const char* box) {
    return QFileInfo(folder + QStringLiteral("/") + QLatin1String(box) + QStringLiteral(".stowbox")).size();
}

// A sale's 20 movement stamps in their own box: the read and rewrite of each one's bucket, and its
// hour's list. Bytes a sale appends to the box's file, and the memory the open box holds.
void BM_StockStampsOfASale(benchmark::State& state) {
    const std::int64_t kept = state.range(0);
    // A new shop's box is new at every run; a kept one takes a few thousand sales more each run.
    QTemporaryDir newShop(bench::benchShopsFolder() + QStringLiteral("/new-shop-XXXXXX"));
    const QString folder = kept == 0 ? newShop.path() : stampsBox(kept);
    const double before = bench::statusMiB("VmRSS:");
    const auto openStart = std::chrono::steady_clock::now();
    stowbox::StowboxImpl engine;
    engine.init(folder.toStdString());
    StockStamps stamps(engine.openLazyBox<Value>(StockStamps::kBoxName));
    const double openMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - openStart).count();
    const double opened = bench::statusMiB("VmRSS:") - before;
    const std::int64_t startSize = fileSize(folder, StockStamps::kBoxName);
    std::int64_t now = kFirstStampMs + kept * 15'000;
    std::vector<std::pair<std::string, StampBuckets::Kept>> sale(kSaleLines);
    for (auto _ : state) {
        state.PauseTiming();
        now += 60'000;
        for (auto& stamp : sale) stamp = {newRecordId().toStdString(), ChangeStamp{.atMs = now}};
        state.ResumeTiming();
        stamps.put(sale);
    }
    stamps.box().flush();
    state.counters["appended_bytes_a_sale"] =
        double(fileSize(folder, StockStamps::kBoxName) - startSize) / double(state.iterations());
    state.counters["open_box_ms"] = openMs;
    state.counters["open_box_MiB"] = opened;
}
BENCHMARK(BM_StockStampsOfASale)
    ->Arg(0)
    ->Arg(kMovementsAYear)
    ->Arg(10 * kMovementsAYear)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2'000);

// A movement's stamp found by its id, as the pull's stock rule and a push ask for it: its bucket
// read from the file.
void BM_StockStampFound(benchmark::State& state) {
    const std::int64_t kept = state.range(0);
    stowbox::StowboxImpl engine;
    engine.init(stampsBox(kept).toStdString());
    const StockStamps stamps(engine.openLazyBox<Value>(StockStamps::kBoxName));
    std::uint64_t n = 12'345;
    for (auto _ : state) {
        n = (n * 6364136223846793005ull + 1442695040888963407ull);
        benchmark::DoNotOptimize(stamps.find(movementId(n % std::uint64_t(kept))));
    }
}
BENCHMARK(BM_StockStampFound)
    ->Arg(1'000)
    ->Arg(kMovementsAYear)
    ->Arg(10 * kMovementsAYear)
    ->Unit(benchmark::kMicrosecond);

// As earlier versions kept them: the 20 new keys of a sale put among the settings with the years'
// stamps, and what opening the settings costs then, its time and memory.
void BM_MovementStampsOfASaleInTheSettings(benchmark::State& state) {
    const std::int64_t kept = state.range(0);
    const QString folder = settingsWithStamps(kept);
    const double before = bench::statusMiB("VmRSS:");
    const auto openStart = std::chrono::steady_clock::now();
    stowbox::StowboxImpl engine;
    engine.init(folder.toStdString());
    stowbox::Box<Value> settings = engine.openBox<Value>("settings");
    const double openMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - openStart).count();
    const double opened = bench::statusMiB("VmRSS:") - before;
    std::int64_t now = kFirstStampMs + kept * 15'000;
    for (auto _ : state) {
        state.PauseTiming();
        now += 60'000;
        stowbox::Box<Value>::Entries sale;
        for (int i = 0; i < kSaleLines; ++i)
            sale.emplace_back(stowbox::Key("sync_updated_stock_" + newRecordId().toStdString()), Value(now));
        state.ResumeTiming();
        settings.putAll(std::move(sale));
    }
    state.counters["open_settings_ms"] = openMs;
    state.counters["open_settings_MiB"] = opened;
}
BENCHMARK(BM_MovementStampsOfASaleInTheSettings)
    ->Arg(12'000)
    ->Arg(kMovementsAYear / 2)
    ->Arg(kMovementsAYear)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2'000);

}  // namespace
