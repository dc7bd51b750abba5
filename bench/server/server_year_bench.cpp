// A busy shop's year on the back-office server: 3 counters, each 200 bills of 5 lines and 1,000
// stock movements a day, pulling between pushes, on SQLite and on PostgreSQL. The sample days
// (1, 30, 90, 180, 365) are run live, one bill a push, each counter taking its bill's number
// online and pulling after each push; the days between are sent in pushes of 100 bills with
// each counter catching up after them, the same rows the live pushes write (only the push id's
// kept reply is left out, which the server keeps a week). Printed per sample day: push and pull
// median and p99, a new counter's first (quick) pull, the database's size, the server's resident
// memory and its restart after a SIGKILL; then on PostgreSQL, 4 server processes with 50 shops of
// 3 counters each pushing at once. The demo back office's figures under the same load, measured
// before, are printed beside.
//
//   server_year_bench [--days=365] [--store=sqlite|postgres|both] [--shops=50] [--rounds=40] [--chain-threads=16]
// (--days=0 runs only the shops pushing at once.)
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/bench_counter.h"
#include "bench/server/bench_server.h"
#include "bench/server/latencies.h"

namespace {

using namespace morvane::bench;

constexpr int kCounters = 3;
constexpr int kSampleDays[] = {1, 30, 90, 180, 365};
constexpr int kBulkBills = 100;       // bills a push of the days between the samples
constexpr int kCataloguePage = 500;   // products a push of the catalogue
constexpr int kShopThreads = 16;      // the server's default
constexpr int kChainProcesses = 4;

struct Options {
    int days = 365;
    bool sqlite = true;
    bool postgres = true;
    int shops = 50;
    int rounds = 40;  // each chain counter's pushes
    int chainThreads = kShopThreads;  // the answering threads of each of the chain's processes
};

Options optionsOf(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto value = [&argument](const char* name) -> std::optional<std::string> {
            const std::string prefix = std::string(name) + "=";
            if (!argument.starts_with(prefix)) return std::nullopt;
            return argument.substr(prefix.size());
        };
        if (const auto days = value("--days")) {
            options.days = std::stoi(*days);
        } else if (const auto store = value("--store")) {
            options.sqlite = *store != "postgres";
            options.postgres = *store != "sqlite";
        } else if (const auto shops = value("--shops")) {
            options.shops = std::stoi(*shops);
        } else if (const auto rounds = value("--rounds")) {
            options.rounds = std::stoi(*rounds);
        } else if (const auto threads = value("--chain-threads")) {
            options.chainThreads = std::stoi(*threads);
        } else {
            throw std::runtime_error("unknown argument " + argument +
                                     "; usage: server_year_bench [--days=N] [--store=sqlite|postgres|both] [--shops=N] [--rounds=N] [--chain-threads=N]");
        }
    }
    return options;
}

std::int64_t epochMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Runs `work(n)` for each n below `count`, each on a thread of its own, and rethrows the first failure.
void atOnce(int count, const std::function<void(int)>& work) {
    std::vector<std::exception_ptr> failed(static_cast<std::size_t>(count));
    std::vector<std::thread> threads;
    for (int n = 0; n < count; ++n)
        threads.emplace_back([&, n] {
            try {
                work(n);
            } catch (...) {
                failed[static_cast<std::size_t>(n)] = std::current_exception();
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failed)
        if (failure) std::rethrow_exception(failure);
}

// A shop with its three counters signed in, each on the server's process `firstProcess + n` (of
// those there are), and its catalogue pushed by the first.
std::vector<std::unique_ptr<BenchCounter>> openShop(const BenchDatabase& database, BenchServer& server, int shop, int firstProcess,
                                                    std::int64_t dayOneMs) {
    std::vector<std::unique_ptr<BenchCounter>> counters;
    for (int n = 0; n < kCounters; ++n) {
        const std::string token = database.signIn(shop, "shop" + std::to_string(shop) + "-counter" + std::to_string(n + 1));
        counters.push_back(std::make_unique<BenchCounter>(server.port((firstProcess + n) % server.processes()), token, n + 1, dayOneMs));
        counters.back()->catchUp();
    }
    BenchCounter& first = *counters.front();
    for (int from = 0; from < kProducts; from += kCataloguePage)
        first.push({{"products", catalogueProducts(from, kCataloguePage, dayOneMs)}});
    first.push({{"customers", customers(0, kCustomers, dayOneMs)}});
    for (auto& counter : counters) counter->catchUp();
    return counters;
}

// One counter's live round: its bill's number, the push of that bill, the pull after it.
void liveRound(BenchCounter& counter, int day, int bill, const std::string& pushId, std::vector<double>& pushes,
               std::vector<double>& pulls) {
    std::string billNo;
    counter.nextNumber(billNo);
    pushes.push_back(counter.push(counter.load().sales(day, bill, 1, billNo), pushId));
    pulls.push_back(counter.pull());
}

struct DayFigures {
    int day = 0;
    double pushMedian = 0, pushP99 = 0, pullMedian = 0, pullP99 = 0;
    double firstPullMs = 0, sizeMiB = 0, rssMiB = 0, restartMs = 0;
};

void printHeader(const std::string& title) {
    std::printf("\n%s\n", title.c_str());
    std::printf("| day | bills stored | push median / p99 | pull median / p99 | new counter's first pull | database | memory (RSS) | restart |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
}

void printRow(const DayFigures& f) {
    std::printf("| %d | %d | %.1f / %.1f ms | %.1f / %.1f ms | %.2f s | %.0f MB | %.0f MB | %.2f s |\n", f.day,
                f.day * kCounters * kBillsPerDay, f.pushMedian, f.pushP99, f.pullMedian, f.pullP99, f.firstPullMs / 1000,
                f.sizeMiB, f.rssMiB, f.restartMs / 1000);
    std::fflush(stdout);
}

// The demo back office under the same load, measured before (its year was not run: it carried a
// shop for about a month). Restart: 94 s at day 46, 449 s at day 90.
void printDemo() {
    std::printf("\nThe demo back office under the same load (measured before, not run here)\n");
    std::printf("| day | bills stored | live push (1 bill) median / p99 | pull median / p99 | new counter's first pull | sync.json | memory |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::printf("| 1 | 630 | 0.29 / 0.46 s | 0.20 / 4.33 s | 0.18 s | 7 MB | 0.10 GB |\n");
    std::printf("| 15 | 9,090 | 4.00 / 4.54 s | 3.50 / 4.18 s | 3.43 s | 95 MB | 1.01 GB |\n");
    std::printf("| 30 | 18,120 | 8.03 / 9.31 s | 6.81 / 9.05 s | 10.85 s | 187 MB | 1.95 GB |\n");
    std::printf("| 90 | 54,630 | 18.55 / 21.03 s | 14.05 / 23.33 s | 18.38 s | 544 MB | 5.30 GB |\n");
    std::printf("Restart: 94 s at day 46, 449 s at day 90.\n");
}

DayFigures liveDay(BenchDatabase& database, BenchServer& server, std::vector<std::unique_ptr<BenchCounter>>& counters, int day) {
    Latencies pushes;
    Latencies pulls;
    atOnce(kCounters, [&](int n) {
        std::vector<double> pushed, pulled;
        for (int bill = 0; bill < kBillsPerDay; ++bill)
            liveRound(*counters[static_cast<std::size_t>(n)], day, bill,
                      "live-d" + std::to_string(day) + "-c" + std::to_string(n) + "-" + std::to_string(bill), pushed, pulled);
        pushes.add(pushed);
        pulls.add(pulled);
    });
    DayFigures figures{.day = day,
                       .pushMedian = pushes.median(),
                       .pushP99 = pushes.p99(),
                       .pullMedian = pulls.median(),
                       .pullP99 = pulls.p99()};
    // A counter new to the shop: signed in, then its quick first pull, as the program makes it
    // before it opens (the older bills and movements come in behind, a page at a time).
    const std::string token = database.signIn(0, "new-counter-d" + std::to_string(day));
    httplib::Client fresh("127.0.0.1", server.port(0));
    fresh.set_read_timeout(std::chrono::minutes(5));
    const std::int64_t start = nowNs();
    const httplib::Result first = fresh.Get("/api/sync_pull?since_ms=0&media=meta&include_images=1&fast=1",
                                            {{"Authorization", "Bearer " + token}, {"X-Api-Token", token}});
    figures.firstPullMs = millisecondsSince(start);
    if (!first || first->status != 200) throw std::runtime_error("the new counter's first pull was refused");
    figures.rssMiB = server.rssMiB(0);
    figures.sizeMiB = database.sizeMiB();
    figures.restartMs = server.restart(token);
    for (auto& counter : counters) counter->moveTo(server.port(0));
    return figures;
}

void bulkDay(std::vector<std::unique_ptr<BenchCounter>>& counters, int day) {
    atOnce(kCounters, [&](int n) {
        BenchCounter& counter = *counters[static_cast<std::size_t>(n)];
        for (int bill = 0; bill < kBillsPerDay; bill += kBulkBills) counter.push(counter.load().sales(day, bill, kBulkBills));
        counter.catchUp();
    });
}

void runYear(Store store, const Options& options) {
    BenchDatabase database(store);
    BenchServer server(database, 1, kShopThreads);
    // The simulated year ends today, so no stamp a counter sends is ahead of the server's clock.
    const std::int64_t dayOneMs = epochMs() - (options.days + 1) * kDayMs;
    std::vector<std::unique_ptr<BenchCounter>> counters = openShop(database, server, 0, 0, dayOneMs);
    printHeader("The back-office server on " + storeName(store) + ", 3 counters");
    const std::int64_t start = nowNs();
    for (int day = 1; day <= options.days; ++day) {
        if (std::ranges::find(kSampleDays, day) != std::end(kSampleDays) || day == options.days) {
            printRow(liveDay(database, server, counters, day));
        } else {
            bulkDay(counters, day);
        }
        if (day % 10 == 0)
            std::fprintf(stderr, "%s: day %d loaded after %.0f s\n", storeName(store).c_str(), day, millisecondsSince(start) / 1000);
    }
}

void runChain(const Options& options) {
    BenchDatabase database(Store::postgres);
    BenchServer server(database, kChainProcesses, options.chainThreads);
    const std::int64_t dayOneMs = epochMs() - 2 * kDayMs;
    std::vector<std::unique_ptr<BenchCounter>> counters;
    for (int shop = 1; shop <= options.shops; ++shop)
        for (auto& counter : openShop(database, server, shop, shop * kCounters, dayOneMs)) counters.push_back(std::move(counter));
    std::fprintf(stderr, "%d shops open: their %zu counters push at once\n", options.shops, counters.size());
    Latencies pushes;
    Latencies pulls;
    const std::int64_t start = nowNs();
    atOnce(static_cast<int>(counters.size()), [&](int n) {
        std::vector<double> pushed, pulled;
        for (int bill = 0; bill < options.rounds; ++bill)
            liveRound(*counters[static_cast<std::size_t>(n)], 1, bill, "chain-" + std::to_string(n) + "-" + std::to_string(bill),
                      pushed, pulled);
        pushes.add(pushed);
        pulls.add(pulled);
    });
    const double seconds = millisecondsSince(start) / 1000;
    // Each round is three calls: the bill's number, its push, the pull after it.
    const double calls = 3.0 * static_cast<double>(pushes.count());
    std::printf("\nPostgreSQL, %d server processes of %d threads, %d shops of 3 counters each pushing at once (%zu pushes, one bill each; "
                "%.0f calls in %.1f s, %.0f a second)\n",
                kChainProcesses, options.chainThreads, options.shops, pushes.count(), calls, seconds, calls / seconds);
    std::printf("| push median / p99 | pull median / p99 | memory (RSS) of each process |\n|---|---|---|\n");
    std::string memory;
    for (int p = 0; p < server.processes(); ++p) memory += (p ? ", " : "") + std::to_string(static_cast<int>(server.rssMiB(p))) + " MB";
    std::printf("| %.1f / %.1f ms | %.1f / %.1f ms | %s |\n", pushes.median(), pushes.p99(), pulls.median(), pulls.p99(),
                memory.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = optionsOf(argc, argv);
        std::printf("A busy shop's year: 3 counters, each %d bills of %d lines and %d stock movements a day, %d products\n",
                    kBillsPerDay, kLinesPerBill, kBillsPerDay * kLinesPerBill, kProducts);
        std::printf("Goals at a year: push and pull p99 under 100 ms, first pull under 10 s, restart under 2 s, memory under 300 MB\n");
        if (options.sqlite && options.days > 0) runYear(Store::sqlite, options);
        if (options.postgres && options.days > 0) runYear(Store::postgres, options);
        if (options.postgres && options.shops > 0) runChain(options);
        printDemo();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "server_year_bench: %s\n", error.what());
        return 1;
    }
}
