// Stowbox against SQLite on 100,000 records of about 300 bytes under UUID text keys, like with
// like: a write the engine has not flushed against SQLite at synchronous=NORMAL, a flushed one
// against synchronous=FULL, both in WAL mode; every rate is per second of wall time.
// Run with the release preset (scripts/bench); each workload prints both rates and their ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/disk_sync_count.h"
#include "sqlite_store.h"
#include "stowbox/box/box.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/stowbox_impl.h"

namespace {

namespace fs = std::filesystem;
using stowbox::Value;

constexpr std::size_t kRecords = 100'000;
constexpr std::size_t kValueBytes = 300;
constexpr std::size_t kBatch = 100;
constexpr std::size_t kGets = 100'000;
// Each durable put waits for the disk: fewer of them, or a run takes minutes.
constexpr std::size_t kDurableRecords = 2'000;

struct Dataset {
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

std::string uuidText(std::mt19937_64& random) {
    static const char* kHex = "0123456789abcdef";
    std::string text(36, '-');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        text[i] = kHex[random() & 15];
    }
    text[14] = '4';
    return text;
}

const Dataset& dataset() {
    static const Dataset data = [] {
        std::mt19937_64 random(20261215);
        Dataset d;
        for (std::size_t i = 0; i < kRecords; ++i) {
            d.keys.push_back(uuidText(random));
            std::string value(kValueBytes, ' ');
            for (char& c : value) c = static_cast<char>('a' + random() % 26);
            d.values.push_back(std::move(value));
        }
        return d;
    }();
    return data;
}

// A fresh folder per run, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "stowbox-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::shared_ptr<stowbox::StowboxCipher> cipherFor(bool enciphered) {
    if (!enciphered) return nullptr;
    std::array<std::uint8_t, 32> key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return std::make_shared<stowbox::StowboxAesCipher>(key);
}

struct Engine {
    explicit Engine(const std::string& folder) { engine.init(folder); }
    stowbox::StowboxImpl engine;
};

void fillStowbox(const std::string& folder, bool enciphered) {
    Engine e(folder);
    auto box = e.engine.openBox<Value>("bench", cipherFor(enciphered));
    const Dataset& d = dataset();
    stowbox::Box<Value>::Entries batch;
    for (std::size_t i = 0; i < kRecords; ++i) {
        batch.emplace_back(d.keys[i], Value(d.values[i]));
        if (batch.size() == 1000) box.putAll(std::exchange(batch, {}));
    }
    if (!batch.empty()) box.putAll(std::move(batch));
    box.close();
}

void fillSqlite(const std::string& folder) {
    SqliteStore store(folder + "/bench.sqlite");
    const Dataset& d = dataset();
    std::vector<std::pair<std::string, std::string>> batch;
    for (std::size_t i = 0; i < kRecords; ++i) {
        batch.emplace_back(d.keys[i], d.values[i]);
        if (batch.size() == 1000) store.putAll(std::exchange(batch, {}));
    }
    store.putAll(batch);
}

// Times `write` of `records` records on a fresh, empty store per iteration; opening and closing
// are not timed. Tells how many times each record waited for the disk.
template <class Store, class Write>
void timeWritesToFreshStore(benchmark::State& state,
                            const std::function<std::unique_ptr<Store>(const std::string&)>& open,
                            Write write, std::size_t records = kRecords) {
    morvane::bench::DiskSyncs synced;
    for (auto _ : state) {
        state.PauseTiming();
        TempFolder folder;
        std::unique_ptr<Store> store = open(folder.path());
        const morvane::bench::DiskSyncs before = morvane::bench::diskSyncsSoFar();
        state.ResumeTiming();
        write(*store);
        state.PauseTiming();
        const morvane::bench::DiskSyncs during = morvane::bench::diskSyncsSoFar() - before;
        synced.flushes += during.flushes;
        store.reset();
        state.ResumeTiming();
    }
    const auto written = static_cast<double>(state.iterations() * records);
    state.SetItemsProcessed(static_cast<std::int64_t>(written));
    state.counters["flushes_per_record"] = static_cast<double>(synced.flushes) / written;
}

// An engine with its one open box, closed when destroyed.
struct StowboxStore {
    StowboxStore(const std::string& folder, bool enciphered)
        : engine(folder), box(engine.engine.openBox<Value>("bench", cipherFor(enciphered))) {}
    ~StowboxStore() { box.close(); }
    Engine engine;
    stowbox::Box<Value> box;
};

std::function<std::unique_ptr<StowboxStore>(const std::string&)> openStowbox(bool enciphered) {
    return [enciphered](const std::string& folder) {
        return std::make_unique<StowboxStore>(folder, enciphered);
    };
}

std::unique_ptr<SqliteStore> openSqlite(const std::string& folder) {
    return std::make_unique<SqliteStore>(folder + "/bench.sqlite");
}

std::unique_ptr<SqliteStore> openSqliteFull(const std::string& folder) {
    return std::make_unique<SqliteStore>(folder + "/bench.sqlite", SqliteStore::Sync::full);
}

// (a) one put per call
void StowboxPutOne(benchmark::State& state) {
    const Dataset& d = dataset();
    timeWritesToFreshStore<StowboxStore>(state, openStowbox(state.range(0) != 0), [&](StowboxStore& store) {
        for (std::size_t i = 0; i < kRecords; ++i) store.box.put(d.keys[i], Value(d.values[i]));
    });
}

void SqlitePutOne(benchmark::State& state) {
    const Dataset& d = dataset();
    timeWritesToFreshStore<SqliteStore>(state, openSqlite, [&](SqliteStore& store) {
        for (std::size_t i = 0; i < kRecords; ++i) store.put(d.keys[i], d.values[i]);
    });
}

// (a) one put per call, durable when the call returns: flushed, or committed at FULL
void StowboxPutOneDurable(benchmark::State& state) {
    const Dataset& d = dataset();
    timeWritesToFreshStore<StowboxStore>(
        state, openStowbox(false),
        [&](StowboxStore& store) {
            for (std::size_t i = 0; i < kDurableRecords; ++i) {
                store.box.put(d.keys[i], Value(d.values[i]));
                store.box.flush();
            }
        },
        kDurableRecords);
}

void SqlitePutOneFull(benchmark::State& state) {
    const Dataset& d = dataset();
    timeWritesToFreshStore<SqliteStore>(
        state, openSqliteFull,
        [&](SqliteStore& store) {
            for (std::size_t i = 0; i < kDurableRecords; ++i) store.put(d.keys[i], d.values[i]);
        },
        kDurableRecords);
}

// (b) putAll in batches of 100
void StowboxPutBatches(benchmark::State& state) {
    const Dataset& d = dataset();
    timeWritesToFreshStore<StowboxStore>(state, openStowbox(state.range(0) != 0), [&](StowboxStore& store) {
        for (std::size_t start = 0; start < kRecords; start += kBatch) {
            stowbox::Box<Value>::Entries batch;
            batch.reserve(kBatch);
            for (std::size_t i = start; i < start + kBatch; ++i)
                batch.emplace_back(d.keys[i], Value(d.values[i]));
            store.box.putAll(std::move(batch));
        }
    });
}

void SqlitePutBatches(benchmark::State& state) {
    const Dataset& d = dataset();
    timeWritesToFreshStore<SqliteStore>(state, openSqlite, [&](SqliteStore& store) {
        for (std::size_t start = 0; start < kRecords; start += kBatch) {
            std::vector<std::pair<std::string, std::string>> batch;
            for (std::size_t i = start; i < start + kBatch; ++i) batch.emplace_back(d.keys[i], d.values[i]);
            store.putAll(batch);
        }
    });
}

// (c) reopen: Stowbox rebuilds its index from the log; SQLite opens and counts its rows.
void StowboxReopen(benchmark::State& state) {
    const bool enciphered = state.range(0) != 0;
    TempFolder folder;
    fillStowbox(folder.path(), enciphered);
    for (auto _ : state) {
        Engine e(folder.path());
        auto box = e.engine.openBox<Value>("bench", cipherFor(enciphered));
        if (box.length() != kRecords) state.SkipWithError("records lost on reopen");
        state.PauseTiming();
        box.close();
        state.ResumeTiming();
    }
}

// (c) a lazy, enciphered box, as the bills are kept: its keys from the key index kept beside the
// log (0), or from a walk of the whole log that writes that index, as the first open after an
// update does (1).
void StowboxReopenLazy(benchmark::State& state) {
    const bool walk = state.range(0) != 0;
    TempFolder folder;
    {
        Engine e(folder.path());
        auto box = e.engine.openLazyBox<Value>("bench", cipherFor(true));
        const Dataset& d = dataset();
        stowbox::LazyBox<Value>::Entries batch;
        for (std::size_t i = 0; i < kRecords; ++i) {
            batch.emplace_back(d.keys[i], Value(d.values[i]));
            if (batch.size() == 1000) box.putAll(std::exchange(batch, {}));
        }
        if (!batch.empty()) box.putAll(std::move(batch));
    }
    for (auto _ : state) {
        if (walk) {
            state.PauseTiming();
            fs::remove(folder.path() + "/bench.stowboxi");
            state.ResumeTiming();
        }
        Engine e(folder.path());
        auto box = e.engine.openLazyBox<Value>("bench", cipherFor(true));
        if (box.length() != kRecords) state.SkipWithError("records lost on reopen");
        state.PauseTiming();
        box.close();
        state.ResumeTiming();
    }
}

void SqliteReopen(benchmark::State& state) {
    TempFolder folder;
    fillSqlite(folder.path());
    for (auto _ : state) {
        SqliteStore store(folder.path() + "/bench.sqlite");
        if (store.count() != static_cast<int>(kRecords)) state.SkipWithError("records lost on reopen");
    }
}

// (d) random get
std::vector<std::size_t> randomOrder() {
    std::mt19937_64 random(7);
    std::vector<std::size_t> order(kGets);
    for (std::size_t& i : order) i = random() % kRecords;
    return order;
}

void StowboxGet(benchmark::State& state) {
    const bool enciphered = state.range(0) != 0;
    TempFolder folder;
    fillStowbox(folder.path(), enciphered);
    Engine e(folder.path());
    auto box = e.engine.openBox<Value>("bench", cipherFor(enciphered));
    const Dataset& d = dataset();
    const std::vector<std::size_t> order = randomOrder();
    for (auto _ : state) {
        for (std::size_t i : order) benchmark::DoNotOptimize(box.get(d.keys[i]));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kGets));
    box.close();
}

void SqliteGet(benchmark::State& state) {
    TempFolder folder;
    fillSqlite(folder.path());
    SqliteStore store(folder.path() + "/bench.sqlite");
    const Dataset& d = dataset();
    const std::vector<std::size_t> order = randomOrder();
    for (auto _ : state) {
        for (std::size_t i : order) benchmark::DoNotOptimize(store.get(d.keys[i]));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kGets));
}

// (e) compact a box with half its keys deleted; SQLite vacuums the same table.
void StowboxCompact(benchmark::State& state) {
    const Dataset& d = dataset();
    for (auto _ : state) {
        state.PauseTiming();
        TempFolder folder;
        fillStowbox(folder.path(), false);
        Engine e(folder.path());
        auto box = e.engine.openBox<Value>("bench", nullptr);
        // One delete per odd key, all in one write, so the write itself does not compact.
        std::vector<stowbox::Key> odd;
        for (std::size_t i = 1; i < kRecords; i += 2) odd.emplace_back(d.keys[i]);
        box.deleteAll(odd);
        state.ResumeTiming();
        box.compact();
        state.PauseTiming();
        box.close();
        state.ResumeTiming();
    }
}

void SqliteCompact(benchmark::State& state) {
    const Dataset& d = dataset();
    for (auto _ : state) {
        state.PauseTiming();
        TempFolder folder;
        fillSqlite(folder.path());
        SqliteStore store(folder.path() + "/bench.sqlite");
        for (std::size_t i = 1; i < kRecords; i += 2) store.remove(d.keys[i]);
        state.ResumeTiming();
        store.vacuum();
    }
}

// Wall time throughout: a write that waits for the disk costs little CPU, so rates per CPU second
// would flatter whichever side waits more.
BENCHMARK(StowboxPutOne)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SqlitePutOne)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StowboxPutOneDurable)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SqlitePutOneFull)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StowboxPutBatches)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SqlitePutBatches)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StowboxReopen)->Arg(0)->Arg(1)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StowboxReopenLazy)->Arg(0)->Arg(1)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteReopen)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StowboxGet)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteGet)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StowboxCompact)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteCompact)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Collects each run's time per iteration and rate, for the summary lines.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double msPerIteration = 0;
        double itemsPerSecond = 0;
        double flushesPerRecord = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            Figure figure;
            figure.msPerIteration = run.GetAdjustedRealTime();
            if (auto it = run.counters.find("items_per_second"); it != run.counters.end())
                figure.itemsPerSecond = it->second.value;
            if (auto it = run.counters.find("flushes_per_record"); it != run.counters.end())
                figure.flushesPerRecord = it->second.value;
            figures[run.benchmark_name()] = figure;
        }
    }

    std::map<std::string, Figure> figures;
};

void printRate(const char* workload, const SummaryReporter::Figure& stowbox,
               const SummaryReporter::Figure& sqlite, const char* target) {
    std::printf("%-28s stowbox %10.0f/s  sqlite %10.0f/s  ratio %5.2f  %s\n", workload,
                stowbox.itemsPerSecond, sqlite.itemsPerSecond, stowbox.itemsPerSecond / sqlite.itemsPerSecond,
                target);
}

void printTime(const char* workload, const SummaryReporter::Figure& stowbox,
               const SummaryReporter::Figure& sqlite, const char* target) {
    std::printf("%-28s stowbox %9.1f ms  sqlite %9.1f ms  ratio %5.2f  %s\n", workload,
                stowbox.msPerIteration, sqlite.msPerIteration, sqlite.msPerIteration / stowbox.msPerIteration,
                target);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    dataset();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& f = reporter.figures;
    std::printf("\n100,000 records of %zu bytes, UUID keys, per second of wall time (ratio: how many times "
                "faster Stowbox is); not flushed against NORMAL, flushed against FULL\n",
                kValueBytes);
    printRate("(a) put one", f["StowboxPutOne/0/iterations:1/real_time"], f["SqlitePutOne/iterations:1/real_time"],
              "target >= 3");
    printRate("(a) put one, enciphered", f["StowboxPutOne/1/iterations:1/real_time"],
              f["SqlitePutOne/iterations:1/real_time"], "target: within 2x of plain");
    const SummaryReporter::Figure& durable = f["StowboxPutOneDurable/iterations:1/real_time"];
    const SummaryReporter::Figure& full = f["SqlitePutOneFull/iterations:1/real_time"];
    printRate("(a) put one, durable (2,000)", durable, full, "");
    std::printf("%-28s stowbox %6.2f flushes/put      sqlite %6.2f flushes/put\n", "", durable.flushesPerRecord,
                full.flushesPerRecord);
    printRate("(b) putAll of 100", f["StowboxPutBatches/0/iterations:3/real_time"], f["SqlitePutBatches/iterations:3/real_time"],
              "");
    printRate("(b) putAll of 100, enciph.", f["StowboxPutBatches/1/iterations:3/real_time"],
              f["SqlitePutBatches/iterations:3/real_time"], "");
    printTime("(c) reopen", f["StowboxReopen/0/iterations:5/real_time"], f["SqliteReopen/iterations:5/real_time"],
              "target < 150 ms");
    printTime("(c) reopen, enciphered", f["StowboxReopen/1/iterations:5/real_time"], f["SqliteReopen/iterations:5/real_time"],
              "");
    printTime("(c) lazy reopen, key index", f["StowboxReopenLazy/0/iterations:5/real_time"],
              f["SqliteReopen/iterations:5/real_time"], "");
    printTime("(c) lazy reopen, whole log", f["StowboxReopenLazy/1/iterations:5/real_time"],
              f["SqliteReopen/iterations:5/real_time"], "");
    printRate("(d) random get", f["StowboxGet/0/iterations:3/real_time"], f["SqliteGet/iterations:3/real_time"], "target >= 1");
    printRate("(d) random get, enciphered", f["StowboxGet/1/iterations:3/real_time"], f["SqliteGet/iterations:3/real_time"], "");
    printTime("(e) compact half deleted", f["StowboxCompact/iterations:3/real_time"], f["SqliteCompact/iterations:3/real_time"],
              "");
    benchmark::Shutdown();
    return 0;
}
