// A busy shop's year on the back-office server: 3 counters, each 200 bills of 5 lines and 1,000
// stock movements a day, pulling between pushes, on SQLite and on PostgreSQL. The sample days
// (1, 30, 90, 180, 365) are run live, one bill a push, each counter taking its bill's number
// online and pulling after each push; the days between are sent in pushes of 100 bills with
// each counter catching up after them, the same rows the live pushes write (only the push id's
// kept reply is left out, which the server keeps a week). Printed per sample day: push and pull
// median and p99, a new counter's first (quick) pull, the database's size, the server's resident
// memory and its restart after a SIGKILL. Then a chain on PostgreSQL: 4 server processes with 50
// shops of 3 counters each, first pushing at once in rounds (every counter takes its bill's
// number, pushes it and pulls at the same moment, a round every --round-ms, as a shop's counters
// ring bills minutes apart), then each calling again the moment it is answered, which measures
// how many calls the machine answers a second. The server processes, PostgreSQL and the
// counters each run on cores of their own. The demo back office's figures under the same load,
// measured before, are printed beside.
//
//   server_year_bench [--days=365] [--store=sqlite|postgres|both] [--shops=50] [--rounds=40] [--round-ms=1000]
//                     [--chain-threads=16] [--server-cores=2-5] [--database-cores=6-9] [--counter-cores=10-14]
// (--days=0 runs only the chain.)
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/server/bench_counter.h"
#include "bench/server/bench_server.h"
#include "bench/server/latencies.h"
#include "bench/server/processor_time.h"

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
    int rounds = 40;      // each chain counter's pushes, at once and again in the closed loop
    int roundMs = 1'000;  // from one round's start to the next's
    int chainThreads = kShopThreads;  // the answering threads of each of the chain's processes
    std::vector<int> serverCores = coresOf("2-5");
    std::vector<int> databaseCores = coresOf("6-9");
    std::vector<int> counterCores = coresOf("10-14");
};

std::string listOf(const std::vector<int>& cores) {
    std::string list;
    for (std::size_t i = 0; i < cores.size(); ++i) {
        std::size_t last = i;
        while (last + 1 < cores.size() && cores[last + 1] == cores[last] + 1) ++last;
        if (!list.empty()) list += ',';
        list += std::to_string(cores[i]);
        if (last > i) {
            list += '-';
            list += std::to_string(cores[last]);
        }
        i = last;
    }
    return list;
}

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
        } else if (const auto roundMs = value("--round-ms")) {
            options.roundMs = std::stoi(*roundMs);
        } else if (const auto threads = value("--chain-threads")) {
            options.chainThreads = std::stoi(*threads);
        } else if (const auto cores = value("--server-cores")) {
            options.serverCores = coresOf(*cores);
        } else if (const auto cores = value("--database-cores")) {
            options.databaseCores = coresOf(*cores);
        } else if (const auto cores = value("--counter-cores")) {
            options.counterCores = coresOf(*cores);
        } else {
            throw std::runtime_error("unknown argument " + argument +
                                     "; usage: server_year_bench [--days=N] [--store=sqlite|postgres|both] [--shops=N] "
                                     "[--rounds=N] [--round-ms=N] [--chain-threads=N] [--server-cores=LIST] "
                                     "[--database-cores=LIST] [--counter-cores=LIST]");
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
    BenchDatabase database(store, options.databaseCores);
    BenchServer server(database, 1, kShopThreads, options.serverCores);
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

// What the chain's processes did over one run of its counters.
struct ChainRun {
    Latencies pushes;
    Latencies pulls;
    double seconds = 0;
    double serverSeconds = 0, databaseSeconds = 0, counterSeconds = 0;  // of processor time
    int late = 0;  // counters' rounds begun after their moment, the last one still being answered
    BenchDatabase::LogSyncs logSyncs;  // PostgreSQL's over the run

    double calls() { return 3.0 * static_cast<double>(pushes.count()); }  // the number, the push, the pull
};

// Runs `counters` through `rounds` rounds of bills of `day`, each counter on a thread of its own; `startOf(round)`
// is the moment its round may start, or none for at once.
void runCounters(const BenchDatabase& database, const BenchServer& server, std::vector<std::unique_ptr<BenchCounter>>& counters,
                 int day, int rounds, const std::string& name,
                 const std::function<std::optional<std::chrono::steady_clock::time_point>(int)>& startOf, ChainRun& run) {
    std::atomic<int> late = 0;
    const double serverBefore = server.processorSeconds();
    const double databaseBefore = database.processorSeconds();
    const double countersBefore = processorSeconds(getpid());
    const BenchDatabase::LogSyncs syncsBefore = database.logSyncs();
    const std::int64_t start = nowNs();
    atOnce(static_cast<int>(counters.size()), [&](int n) {
        std::vector<double> pushed, pulled;
        for (int bill = 0; bill < rounds; ++bill) {
            if (const auto moment = startOf(bill)) {
                if (std::chrono::steady_clock::now() > *moment + std::chrono::milliseconds(5)) ++late;
                std::this_thread::sleep_until(*moment);
            }
            liveRound(*counters[static_cast<std::size_t>(n)], day, bill, name + std::to_string(n) + "-" + std::to_string(bill),
                      pushed, pulled);
        }
        run.pushes.add(pushed);
        run.pulls.add(pulled);
    });
    run.seconds = millisecondsSince(start) / 1000;
    run.serverSeconds = server.processorSeconds() - serverBefore;
    run.databaseSeconds = database.processorSeconds() - databaseBefore;
    run.counterSeconds = processorSeconds(getpid()) - countersBefore;
    const BenchDatabase::LogSyncs syncsAfter = database.logSyncs();
    run.logSyncs = {syncsAfter.count - syncsBefore.count, syncsAfter.ms - syncsBefore.ms};
    run.late = late;
}

void printChainRun(ChainRun& run, const std::string& title) {
    const double calls = run.calls();
    std::printf("\n%s\n", title.c_str());
    std::printf("| push median / p99 | pull median / p99 | calls a second | processor a call: servers / PostgreSQL / counters |\n"
                "|---|---|---|---|\n");
    std::printf("| %.1f / %.1f ms | %.1f / %.1f ms | %.0f (%.0f in %.1f s) | %.2f / %.2f / %.2f ms |\n", run.pushes.median(),
                run.pushes.p99(), run.pulls.median(), run.pulls.p99(), calls / run.seconds, calls, run.seconds,
                1000 * run.serverSeconds / calls, 1000 * run.databaseSeconds / calls, 1000 * run.counterSeconds / calls);
    // A disk that others share can take tens of milliseconds a sync, which every commit waits for.
    const BenchDatabase::LogSyncs& syncs = run.logSyncs;
    std::printf("PostgreSQL synced its log %lld times, %.1f ms each on average, %.1f s in all\n", static_cast<long long>(syncs.count),
                syncs.count > 0 ? syncs.ms / static_cast<double>(syncs.count) : 0.0, syncs.ms / 1000);
    std::fflush(stdout);
}

void runChain(const Options& options) {
    BenchDatabase database(Store::postgres, options.databaseCores);
    BenchServer server(database, kChainProcesses, options.chainThreads, options.serverCores);
    const std::int64_t dayOneMs = epochMs() - 2 * kDayMs;
    std::vector<std::unique_ptr<BenchCounter>> counters;
    for (int shop = 1; shop <= options.shops; ++shop)
        for (auto& counter : openShop(database, server, shop, shop * kCounters, dayOneMs)) counters.push_back(std::move(counter));
    database.gatherStatistics();
    std::fprintf(stderr, "%d shops open: their %zu counters push at once\n", options.shops, counters.size());
    std::printf("\nPostgreSQL, %d server processes of %d threads on cores %s, PostgreSQL on cores %s, the counters on cores %s; "
                "%d shops of 3 counters, %zu counters, %d rounds a counter, each round one bill: its number, its push, a pull\n",
                kChainProcesses, options.chainThreads, listOf(options.serverCores).c_str(), listOf(options.databaseCores).c_str(),
                listOf(options.counterCores).c_str(), options.shops, counters.size(), options.rounds);

    // A round that is not counted: each process's connections to PostgreSQL are opened and their
    // statements prepared by the first calls they answer, as a server that has run a while has them.
    const auto at = [](std::chrono::steady_clock::time_point moment) { return [moment](int) { return std::optional(moment); }; };
    ChainRun warming;
    runCounters(database, server, counters, 3, 1, "warming-", at(std::chrono::steady_clock::now()), warming);

    // Every counter starts its round at the same moment, a round every roundMs: the goal's load.
    const auto first = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    ChainRun together;
    runCounters(
        database, server, counters, 1, options.rounds, "together-",
        [&](int round) { return std::optional(first + std::chrono::milliseconds(static_cast<std::int64_t>(options.roundMs) * round)); },
        together);
    printChainRun(together, "All " + std::to_string(counters.size()) + " counters pushing at once, a round every " +
                                std::to_string(options.roundMs) + " ms (the goal: push and pull p99 under 100 ms); " +
                                std::to_string(together.late) + " counter rounds began late");

    // Every counter calling again the moment it is answered: how many calls the machine answers.
    ChainRun loop;
    runCounters(
        database, server, counters, 2, options.rounds, "loop-", [](int) { return std::optional<std::chrono::steady_clock::time_point>(); },
        loop);
    printChainRun(loop, "The machine's throughput: the same counters each calling again the moment it is answered (closed loop)");
    std::string memory;
    for (int p = 0; p < server.processes(); ++p) memory += (p ? ", " : "") + std::to_string(static_cast<int>(server.rssMiB(p))) + " MB";
    std::printf("Memory (RSS) of each server process: %s\n", memory.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = optionsOf(argc, argv);
        // The counters keep off the servers' and PostgreSQL's cores; what they start runs where it is told.
        runOn(options.counterCores);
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
