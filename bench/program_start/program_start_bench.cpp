// The program's own start as a shopkeeper waits for it, on the years of a busy counter and of a busy
// restaurant and on an empty shop, with the shop's back-office server running and nothing to push:
//
//   program_start_bench [--runs N] [--shops DIR] [--shop NAME]... [--after-update [--sale-during-making]] [--idle]
//                       [--server sqlite|demo]
//
// The server is the shop's own, morvane-server on SQLite, as a shop runs it (by default), or the
// demo back office (--server demo). The server's database is made once in the shop's server folder
// from the demo back office's state the shop was written with, as a shop that moves from the demo
// has it moved, and then kept from run to run, as the demo's files were.
//
// The shops are "empty", a counter's "one-year", "five-years" and "ten-years" (730,000 bills), and
// a restaurant's "restaurant-one-year" and "restaurant-ten-years" (365,000 table sessions and their
// bills, 1,000,000 stock movements, 300 recipes and 2,920,000 recipe records); --shop picks some of
// them (by default the empty shop and five years). For each shop and run, a process of this
// program is the counter: the app's own start over the shop's folder, its main window shown,
// measured from the moment the process was started to the home screen showing and then answering
// again (the end of its last freeze of more than 100 ms, once it has gone two seconds without
// one), with its memory then. The start's own steps run before the window shows, as the
// program's do, and a turn that held the window once it showed is told apart from them. It then opens the bill history from the dashboard's tile, a
// restaurant's table floor from its tile, and the counter by "New bill", searches its bills by a
// bill number and (a counter's) by a mobile of five years ago, runs the checkout's credit-limit
// check on that mobile and a sync with nothing to send, and tells its figures on one line; a
// restaurant's dine-in bills name no mobile, so those two are "-". The summary says in how many
// runs that sync pushed something after all, which makes its figure one of a sync that sent. The
// shops are written once into the shops' folder (see bench_shop.h).
//
// With --after-update each start is the first after an update that keeps something new beside the
// bills, the stock movements and the recipe documents: on a copy of the shop without those boxes
// (see shop_after_update.h), whose look-ups and summaries are made again from every bill, the
// movements' index from every movement and the recipe documents' index from every document, after
// the window shows. It also tells how long each took, the longest freeze of the window from the
// home showing until all stood, the memory then, and how long a sync with nothing to send took
// while they were still being made. With --sale-during-making too, a restaurant's
// counter rings up and saves four dishes of its menu the moment the movements' and the recipe
// documents' indexes start being made, and it tells how long the sale took and the longest freeze
// meanwhile (the start's own figures then count that sale in).
//
// With --idle the counter is then left alone on each main screen of the side navigation (home, the
// counter, items, reports, the printer desk, settings, and a restaurant's floor): once the screen
// has stood 12 s, long enough for its decorations to play and rest, the process's processor time
// and its threads' wake-ups are read from /proc over 20 s, with the probe's own tick stopped.
//
// With MORVANE_BENCH_STALL_STACKS set in the environment, each counter also tells on standard
// error where its screen thread was during every freeze of more than 100 ms (see stall_stacks.h).
//
// The secure store is a file of the shop's (the program keeps its secrets in the system's secret
// service); everything else is the program's.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "bench/bench_restaurant_shop.h"
#include "bench/bench_shop.h"
#include "bench/program_start/idle_reading.h"
#include "bench/program_start/shop_after_update.h"
#include "bench/program_start/stall_stacks.h"
#include "bench/program_start/start_probe.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_service.h"
#include "core/utils/process_time_zone.h"
#include "core/window/window_channel.h"
#include "features/billing/domain/sale_credit.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/customer/domain/customer_repository.h"
#include "features/home/domain/home_dashboard_rules.h"
#include "features/inventory/data/movement_index_rebuild.h"
#include "features/order/data/bill_summaries_rebuild.h"
#include "features/order/domain/order_repository.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/product/data/product_model.h"
#include "features/recipe/data/recipe_index_rebuild.h"
#include "features/restaurant/presentation/floor/table_floor_page.h"
#include "main.h"
#include "tests/support/memory_secure_store.h"

namespace {

using namespace morvane;
using Json = nlohmann::ordered_json;

class PlainWindow final : public WindowChannel {
public:
    bool setFullScreen(bool) override { return false; }
    bool isFullScreen() const override { return false; }
};

template <class W>
W* shown(QWidget& root, const QString& name) {
    for (W* widget : root.findChildren<W*>(name))
        if (widget->isVisible()) return widget;
    return nullptr;
}

// Milliseconds `step` took.
double timed(const std::function<void()>& step) {
    const std::int64_t start = bench::StartProbe::monotonicNs();
    step();
    return double(bench::StartProbe::monotonicNs() - start) / 1e6;
}

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "program_start_bench: %s\n", why);
    std::_Exit(1);
}

// Milliseconds from a tap on the home screen's tile `title` to `opened` holding and the window drawn.
double openedFromHome(QWidget& window, bench::StartProbe& probe, const QString& title,
                      const std::function<bool()>& opened) {
    QWidget* tile = shown<QWidget>(window, homeTileKey(title));
    if (!tile) fail("a tile of the home screen is missing");
    return timed([&] {
        QTest::mouseClick(tile, Qt::LeftButton);
        probe.runUntil(opened, 600'000);
        window.repaint();
    });
}

// Back from a screen opened from home, until the home screen shows again.
void backHome(QWidget& window, bench::StartProbe& probe) {
    if (QAbstractButton* back = shown<QAbstractButton>(window, QStringLiteral("backButton"))) back->click();
    if (!probe.runUntil([&] { return shown<QWidget>(window, QStringLiteral("home_dashboard")) != nullptr; }, 600'000))
        fail("the home screen did not come back");
}

// When one of the one-time makings after an update started and ended, since the spawn.
class Making final {
public:
    template <class Rebuild>
    void follow(Rebuild& rebuild, bench::StartProbe& probe) {
        QObject::connect(&rebuild, &Rebuild::progressed, &rebuild, [this, &probe] {
            if (m_startMs < 0) m_startMs = probe.sinceSpawnMs();
        });
        QObject::connect(&rebuild, &Rebuild::finished, &rebuild, [this, &probe] { m_endMs = probe.sinceSpawnMs(); });
    }
    bool started() const { return m_startMs >= 0; }
    // One that never started has nothing to wait for.
    bool ended() const { return !started() || m_endMs >= 0; }
    // "<name>_ms" for how long it took and "<name>_done_since_shown_ms" for when it stood.
    void tell(Json& figures, const std::string& name, double shownMs) const {
        if (!started()) return;
        figures[name + "_ms"] = m_endMs - m_startMs;
        figures[name + "_done_since_shown_ms"] = m_endMs - shownMs;
    }

private:
    double m_startMs = -1;
    double m_endMs = -1;
};

// A counter sale of four dishes, each posting its recipe's ingredients, rung up and saved while
// the one-time makings run: how long the sale took from its first dish and the longest freeze meanwhile.
void saleDuringTheMaking(bench::StartProbe& probe, Json& figures) {
    BillingBloc& billing = sl().get<BillingBloc>();
    const double from = probe.sinceSpawnMs();
    double held = 0;  // the longest the adds and the save's first turn held the screen thread
    figures["sale_during_making_ms"] = timed([&] {
        billing.add(ClearCartEvent{});
        for (const int dish : {7, 42, 101, 250}) {
            const std::shared_ptr<ProductModel> stored =
                StowboxDatabase::productBox().get(stowbox::Key(bench::restaurantDishId(dish).toStdString()));
            if (!stored) fail("a dish of the menu is missing");
            held =
                std::max(held, timed([&] {
                             billing.add(AddProductToCartEvent{.product = stored->toEntity(), .quantity = 1});
                         }));
        }
        held = std::max(held, timed([&] { billing.add(CompleteBillEvent{}); }));
        probe.runUntil(
            [&] { return billing.state().billCompleted || billing.state().error || !billing.isSaving(); },
            600'000);
    });
    if (!billing.state().billCompleted)
        fail(("the sale was not saved: " + billing.state().error.value_or(QString())).toStdString().c_str());
    // Apart too: the sale's own calls, or a turn of something else that held the loop meanwhile.
    figures["sale_during_making_hold_ms"] = held;
    figures["sale_during_making_stall_ms"] = probe.longestStallEndingAfterMs(from);
    figures["sale_during_making_freeze_ms"] = std::max(held, probe.longestStallEndingAfterMs(from));
}

// A sync asked for now, as "Sync now" does: "<name>_ms" for how long it took, "<name>_message" for
// what it said and "<name>_pushed" for whether it sent anything after all. A push that sends
// anything moves the mark of the last push to its cut: the figure is one of a sync with nothing
// to send only while it stays.
void syncWithNothingToSend(bench::StartProbe& probe, Json& figures, const std::string& name) {
    const auto lastPushMs = [] {
        return settingInteger(StowboxDatabase::settingsBox().get(stowbox::Key("last_push_ms"))).value_or(0);
    };
    const std::int64_t pushedUpTo = lastPushMs();
    bool synced = false;
    figures[name + "_ms"] = timed([&] {
        auto run = [&]() -> QCoro::Task<> {
            const SyncResult result = co_await SyncService::instance().syncNow();
            figures[name + "_message"] = result.message.toStdString();
            synced = true;
        };
        auto task = run();
        probe.runUntil([&] { return synced; }, 600'000);
    });
    figures[name + "_pushed"] = lastPushMs() != pushedUpTo;
}

// The main screens the counter is left alone on, by the key of their entry in the side navigation.
struct IdleScreen {
    const char* entry;
    const char* figure;
    bool restaurantOnly = false;
};
constexpr IdleScreen kIdleScreens[] = {{"nav_home", "home"},           {"nav_new_bill", "counter"},
                                       {"nav_items", "items"},         {"nav_reports", "reports"},
                                       {"nav_printer", "printer"},     {"more_settings", "settings"},
                                       {"more_tables", "floor", true}};

// Each main screen opened from the side navigation and left alone: "idle_<screen>_cpu" (per cent of
// a core) and "idle_<screen>_wakeups" (a second).
void idleOnEachScreen(QWidget& window, bench::StartProbe& probe, bool restaurant, Json& figures) {
    for (const IdleScreen& screen : kIdleScreens) {
        if (screen.restaurantOnly && !restaurant) continue;
        auto* entry = shown<QAbstractButton>(window, QString::fromLatin1(screen.entry));
        if (!entry) fail("an entry of the side navigation is missing");
        entry->click();
        probe.runUntil([] { return false; }, 12'000);
        probe.pause();
        const bench::IdleReading idle = bench::readIdle(20'000);
        probe.resume();
        const std::string name = std::string("idle_") + screen.figure;
        figures[name + "_cpu"] = idle.cpuPercent;
        figures[name + "_wakeups"] = idle.wakeUpsPerSecond;
    }
}

// The counter: the program's start, then what it is asked to do, as one line of figures.
int runCounter(int argc, char** argv, const bench::BenchShop& shop, const bench::BenchShopSize& size,
               std::int64_t spawnedNs, bool sellsDuringTheMaking, bool idles) {
    const bool restaurant = size.trade == bench::BenchTrade::restaurant;
    pinProcessTimeZone();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MorvanePOS"));
    bench::StartProbe probe(spawnedNs);
    std::optional<bench::StallStacks> stallStacks;
    if (bench::StallStacks::asked()) stallStacks.emplace(probe.lastTickNs(), spawnedNs);
    Json figures;
    test::MemorySecureStore store;
    store.loadFrom(shop.secrets());
    PlainWindow channel;
    RunningApp app;  // outlives the window, whose screens stand on it
    {
        QMainWindow window;
        window.resize(1440, 900);
        // The start's own steps run before the window shows, as the program's do.
        figures["start_steps_ms"] = timed([&] {
            if (!startApp(app, window, channel, {{}, store, shop.documents()})) fail("the program did not start");
        });
        // The one-time makings start at the first turn of the event loop, after this.
        Making lookUps;
        lookUps.follow(*app.billSummariesRebuild(), probe);
        Making movementIndex;
        movementIndex.follow(*app.movementIndexRebuild(), probe);
        Making recipeIndex;
        recipeIndex.follow(*app.recipeIndexRebuild(), probe);
        window.show();
        const double windowShown = probe.sinceSpawnMs();
        if (!probe.runUntil([&] { return shown<QWidget>(window, QStringLiteral("home_dashboard")) != nullptr; }, 600'000))
            fail("the home screen never showed");
        const double visible = probe.sinceSpawnMs();
        figures["home_shown_ms"] = visible;
        figures["longest_hold_before_home_ms"] = probe.longestHoldSinceMs(windowShown);
        if (sellsDuringTheMaking && restaurant) {
            probe.runUntil([&] { return movementIndex.started() && recipeIndex.started(); }, 600'000);
            if (!movementIndex.ended() && !recipeIndex.ended()) saleDuringTheMaking(probe, figures);
        }
        figures["home_usable_ms"] = probe.settle(visible, 2000);
        figures["frozen_after_shown_ms"] = probe.frozenMs();
        figures["longest_freeze_ms"] = probe.longestStallMs();
        figures["longest_freeze_after_shown_ms"] = probe.longestStallSinceMs(visible);
        figures["rss_mib"] = bench::StartProbe::residentMiB();
        figures["peak_mib"] = bench::StartProbe::peakMiB();
        if (lookUps.started() || movementIndex.started() || recipeIndex.started()) {
            // The start's own sync first, as a shopkeeper's "Sync now" waits for it.
            probe.runUntil([] { return !SyncService::instance().running(); }, 600'000);
            if (!(lookUps.ended() && movementIndex.ended() && recipeIndex.ended()))
                syncWithNothingToSend(probe, figures, "sync_during_making");
            if (!probe.runUntil(
                    [&] { return lookUps.ended() && movementIndex.ended() && recipeIndex.ended(); }, 900'000))
                fail("the one-time makings never ended");
            lookUps.tell(figures, "rebuild", visible);
            movementIndex.tell(figures, "movement_index", visible);
            recipeIndex.tell(figures, "recipe_index", visible);
            figures["longest_freeze_until_rebuilt_ms"] = probe.longestStallSinceMs(visible);
            figures["rss_rebuilt_mib"] = bench::StartProbe::residentMiB();
            figures["peak_rebuilt_mib"] = bench::StartProbe::peakMiB();
        }
        probe.runUntil([] { return !SyncService::instance().running(); }, 600'000);

        figures["history_open_ms"] = openedFromHome(window, probe, QStringLiteral("Bill History"), [&] {
            auto* list = shown<QListView>(window, QStringLiteral("order_history_list"));
            auto* empty = shown<QWidget>(window, QStringLiteral("order_history_empty"));
            return (list && list->model()->rowCount() > 0) || empty;
        });
        figures["rss_history_mib"] = bench::StartProbe::residentMiB();
        backHome(window, probe);

        if (restaurant) {
            figures["floor_open_ms"] = openedFromHome(window, probe, QStringLiteral("Tables"), [&] {
                auto* floor = shown<TableFloorPage>(window, QStringLiteral("tableFloorPage"));
                return floor && !floor->tableWidgets().empty();
            });
            figures["rss_floor_mib"] = bench::StartProbe::residentMiB();
            backHome(window, probe);
        }

        // The counter: "New bill".
        probe.runUntil([&] { return shown<QPushButton>(window, QStringLiteral("nav_new_bill")) != nullptr; }, 600'000);
        QPushButton* newBill = shown<QPushButton>(window, QStringLiteral("nav_new_bill"));
        if (!newBill) fail("the New bill button is missing");
        figures["new_bill_open_ms"] = timed([&] {
            newBill->click();
            probe.runUntil([&] { return shown<QWidget>(window, QStringLiteral("home_search")) != nullptr; }, 600'000);
            window.repaint();
        });

        // The searches of the history's state holder, over the window it holds and the look-ups.
        const std::unique_ptr<OrderBloc> orders = sl().create<OrderBloc>();
        figures["window_load_ms"] = timed([&] { orders->add(LoadOrders{}); });
        figures["window_bills"] = orders->state().bills.size();
        figures["search_number_ms"] = timed([&] { orders->add(SearchOrders{bench::benchBillNo(1000)}); });
        figures["search_number_found"] = orders->state().filteredBills.size();
        if (!restaurant) {
            // The customer of that same bill, typed with the country code; the counter's shops share
            // their customers, and the empty shop has none to find.
            const QString mobile = QStringLiteral("+91 ") + bench::benchMobileOnBill(1000, bench::kFiveYearShop);
            figures["search_mobile_ms"] = timed([&] { orders->add(SearchOrders{mobile}); });
            figures["search_mobile_found"] = orders->state().filteredBills.size();
            figures["credit_check_ms"] = timed([&] {
                (void)checkoutCreditLimitError(sl().get<CustomerRepository>(), sl().get<OrderRepository>(), mobile,
                                               250, QString());
            });
        }

        syncWithNothingToSend(probe, figures, "sync");
        figures["longest_freeze_ms_overall"] = probe.longestStallMs();
        if (idles) idleOnEachScreen(window, probe, restaurant, figures);
    }
    if (stallStacks) stallStacks->tell(double(bench::StartProbe::kStallMs));
    std::printf("%s\n", figures.dump().c_str());
    std::fflush(stdout);
    app.stop();
    return 0;
}

// Which back-office server the counter talks to.
enum class ServerKind { sqlite, demo };

// A back-office server on the shop's own state, and its address.
struct Server {
    QProcess process;
    QString url;
};

// The shop's server database, moved once from the demo back office's state the shop was written
// with.
QString serverDatabase(const bench::BenchShop& shop) {
    const QString database = shop.serverHome() + QStringLiteral("/MorvanePOS/back-office/server.sqlite");
    if (QFileInfo::exists(database)) return database;
    if (!QDir().mkpath(QFileInfo(database).path())) fail("cannot make the server's data folder");
    QProcess import;
    import.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    import.start(QStringLiteral(MORVANE_IMPORT_DEMO),
                 {QStringLiteral("--database"), QStringLiteral("sqlite:") + database,
                  shop.serverHome() + QStringLiteral("/MorvanePOS/demo-back-office")});
    if (!import.waitForFinished(300'000) || import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0) {
        for (const char* end : {"", "-wal", "-shm"}) QFile::remove(database + QString::fromLatin1(end));
        fail("the demo back office's state could not be moved into the server's database");
    }
    return database;
}

std::unique_ptr<Server> startServer(const bench::BenchShop& shop, ServerKind kind) {
    auto server = std::make_unique<Server>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), shop.serverHome());
    server->process.setProcessEnvironment(environment);
    // Its lines go to a file: a pipe nobody reads once the address is known would fill and stop it.
    const QString said = shop.serverHome() + QStringLiteral("/server-output.txt");
    QFile::remove(said);
    server->process.setStandardOutputFile(said);
    server->process.setStandardErrorFile(said, QIODevice::Append);
    if (kind == ServerKind::sqlite)
        server->process.start(QStringLiteral(MORVANE_SERVER_PROGRAM),
                              {QStringLiteral("--database"), QStringLiteral("sqlite:") + serverDatabase(shop),
                               QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--plain-http")});
    else
        server->process.start(QStringLiteral(MORVANE_DEMO_SERVER), {});
    if (!server->process.waitForStarted(30'000)) fail("the back-office server did not start");
    const QByteArray prefix = "MORVANE_SERVER_URL=";
    QFile output(said);
    for (int wait = 0; server->url.isEmpty() && wait < 1500 && server->process.state() == QProcess::Running; ++wait) {
        if (output.isOpen() || output.open(QIODevice::ReadOnly)) {
            output.seek(0);
            for (const QByteArray& line : output.readAll().split('\n'))
                if (line.trimmed().startsWith(prefix)) server->url = QString::fromUtf8(line.trimmed().mid(prefix.size()));
        }
        if (server->url.isEmpty()) QThread::msleep(20);
    }
    if (server->url.isEmpty()) fail("the back-office server gave no address");
    return server;
}

constexpr const char* kSaleDuringMaking = "--sale-during-making";
constexpr const char* kIdle = "--idle";

bool hasArgument(int argc, char** argv, const char* wanted) {
    return std::any_of(argv + 1, argv + argc,
                       [&](const char* given) { return std::string(given) == wanted; });
}

Json runOnce(const QString& self, const QString& name, const bench::BenchShop& shop, ServerKind serverKind,
             bool sellsDuringTheMaking, bool idles) {
    const std::unique_ptr<Server> server = startServer(shop, serverKind);
    QProcess counter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MORVANE_SERVER_URL"), server->url);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("MORVANE_BENCH_SPAWNED_NS"), QString::number(bench::StartProbe::monotonicNs()));
    counter.setProcessEnvironment(environment);
    counter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--counter"), shop.root, name};
    if (sellsDuringTheMaking) arguments << QString::fromLatin1(kSaleDuringMaking);
    if (idles) arguments << QString::fromLatin1(kIdle);
    counter.start(self, arguments);
    const bool counted = counter.waitForFinished(900'000) && counter.exitStatus() == QProcess::NormalExit &&
                         counter.exitCode() == 0;
    // Stopped either way: a back office left running would outlive this process. Asked first, so that
    // the server's database is left closed for the next run.
    server->process.terminate();
    if (!server->process.waitForFinished(30'000)) {
        server->process.kill();
        server->process.waitForFinished();
    }
    if (!counted) fail("the counter failed");
    const QList<QByteArray> lines = counter.readAllStandardOutput().trimmed().split('\n');
    const Json figures = Json::parse(lines.isEmpty() ? std::string() : lines.last().toStdString(), nullptr, false);
    if (!figures.is_object()) fail("the counter told no figures");
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct NamedShop {
    const char* name;
    const char* label;
    bench::BenchShopSize size;
};
const NamedShop kShops[] = {{"empty", "empty shop", bench::kEmptyShop},
                            {"one-year", "73,000 bills", bench::kOneYearShop},
                            {"five-years", "365,000 bills", bench::kFiveYearShop},
                            {"ten-years", "730,000 bills", bench::kTenYearShop},
                            {"restaurant-one-year", "restaurant 1y", bench::kRestaurantOneYearShop},
                            {"restaurant-ten-years", "restaurant 10y", bench::kRestaurantTenYearShop}};

const NamedShop* shopNamed(const std::string& name) {
    for (const NamedShop& shop : kShops)
        if (name == shop.name) return &shop;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    bench::takeShopsFolderArgument(argc, argv);
    if (argc >= 4 && std::string(argv[1]) == "--counter") {
        const NamedShop* named = shopNamed(argv[3]);
        if (!named) fail("the counter was given no known shop");
        const QByteArray spawned = qgetenv("MORVANE_BENCH_SPAWNED_NS");
        return runCounter(argc, argv, bench::BenchShop{QString::fromLocal8Bit(argv[2])}, named->size,
                          spawned.toLongLong(), hasArgument(argc, argv, kSaleDuringMaking), hasArgument(argc, argv, kIdle));
    }
    QCoreApplication application(argc, argv);
    int runs = 3;
    std::vector<const NamedShop*> shops;
    const bool sellsDuringTheMaking = hasArgument(argc, argv, kSaleDuringMaking);
    const bool afterUpdate = sellsDuringTheMaking || hasArgument(argc, argv, "--after-update");
    const bool idles = hasArgument(argc, argv, kIdle);
    ServerKind serverKind = ServerKind::sqlite;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--server") {
            const std::string server = argv[i + 1];
            if (server != "sqlite" && server != "demo") fail("--server takes sqlite or demo");
            serverKind = server == "demo" ? ServerKind::demo : ServerKind::sqlite;
        }
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--shop") {
            const NamedShop* shop = shopNamed(argv[i + 1]);
            if (!shop)
                fail("--shop takes empty, one-year, five-years, ten-years, restaurant-one-year or restaurant-ten-years");
            shops.push_back(shop);
        }
    }
    if (shops.empty()) shops = {shopNamed("empty"), shopNamed("five-years")};

    std::map<QString, std::vector<Json>> results;
    for (const NamedShop* named : shops) {
        const QString name = QString::fromLatin1(named->name);
        const bench::BenchShop shop = bench::benchShop(name, named->size);
        for (int run = 0; run < runs; ++run) {
            if (!afterUpdate) {
                results[name].push_back(runOnce(QCoreApplication::applicationFilePath(), name, shop, serverKind, false, idles));
            } else {
                const bench::ShopAfterUpdate updated(shop);
                results[name].push_back(runOnce(QCoreApplication::applicationFilePath(), name, updated.shop(), serverKind,
                                                sellsDuringTheMaking, idles));
            }
            // Each run's own figures, for their spread beside the medians below.
            std::fprintf(stderr, "%s run %d: %s\n", named->name, run + 1, results[name].back().dump().c_str());
        }
    }

    const struct {
        const char* key;
        const char* label;
        const char* target;
        bool afterUpdate = false;  // told only of a start after an update
        bool idle = false;         // told only with --idle
    } rows[] = {
        {"home_usable_ms", "start to a usable home screen, ms", "< 1000"},
        {"home_shown_ms", "start to the home screen shown, ms", ""},
        {"start_steps_ms", "the start's steps, before the window shows, ms", ""},
        {"longest_freeze_ms", "longest turn up to then, those steps in it, ms", ""},
        {"longest_hold_before_home_ms", "longest hold of the shown window before it, ms", "< 100"},
        {"longest_freeze_after_shown_ms", "longest freeze after the home showed, ms", "< 100"},
        {"rss_mib", "resident memory at the home screen, MiB", "< 200"},
        {"peak_mib", "peak memory by then, MiB", ""},
        {"history_open_ms", "bill history open, ms", "< 200"},
        {"rss_history_mib", "resident memory with the history open, MiB", ""},
        {"floor_open_ms", "table floor open, ms", ""},
        {"rss_floor_mib", "resident memory with the floor open, MiB", ""},
        {"new_bill_open_ms", "the counter opened by \"New bill\", ms", ""},
        {"window_load_ms", "order list's window loaded, ms", ""},
        {"window_bills", "bills in the window", ""},
        {"search_number_ms", "search by a bill number of the first days, ms", "< 50"},
        {"search_mobile_ms", "search by a customer's mobile, ms", "< 50"},
        {"credit_check_ms", "checkout's credit-limit check, ms", "< 5"},
        {"sync_ms", "sync with nothing to send, ms", "< 200"},
        {"rebuild_ms", "look-ups made again after an update, ms", "", true},
        {"rebuild_done_since_shown_ms", "... standing, since the home showed, ms", "", true},
        {"movement_index_ms", "stock movements' index made again, ms", "", true},
        {"movement_index_done_since_shown_ms", "... standing, since the home showed, ms", "", true},
        {"recipe_index_ms", "recipe documents' index made again, ms", "", true},
        {"recipe_index_done_since_shown_ms", "... standing, since the home showed, ms", "", true},
        {"sale_during_making_ms", "a sale of four dishes while they are made, ms", "", true},
        {"sale_during_making_freeze_ms", "... the longest freeze meanwhile, ms", "< 100", true},
        {"sale_during_making_hold_ms", "... of it the sale's own calls, ms", "", true},
        {"sale_during_making_stall_ms", "... and the event loop's longest stall, ms", "", true},
        {"sync_during_making_ms", "a sync with nothing to send while they are made, ms", "< 200", true},
        {"longest_freeze_until_rebuilt_ms", "longest freeze from the home to then, ms", "< 100", true},
        {"rss_rebuilt_mib", "resident memory once they stand, MiB", "", true},
        {"peak_rebuilt_mib", "peak memory by then, MiB", "", true},
        {"idle_home_cpu", "left alone on the home screen, % of a core", "< 0.5", false, true},
        {"idle_home_wakeups", "... wake-ups a second", "< 20", false, true},
        {"idle_counter_cpu", "left alone at the counter, % of a core", "< 0.5", false, true},
        {"idle_counter_wakeups", "... wake-ups a second", "< 20", false, true},
        {"idle_items_cpu", "left alone on the items, % of a core", "< 0.5", false, true},
        {"idle_items_wakeups", "... wake-ups a second", "< 20", false, true},
        {"idle_reports_cpu", "left alone on the reports, % of a core", "< 0.5", false, true},
        {"idle_reports_wakeups", "... wake-ups a second", "< 20", false, true},
        {"idle_printer_cpu", "left alone on the printer desk, % of a core", "< 0.5", false, true},
        {"idle_printer_wakeups", "... wake-ups a second", "< 20", false, true},
        {"idle_settings_cpu", "left alone on the settings, % of a core", "< 0.5", false, true},
        {"idle_settings_wakeups", "... wake-ups a second", "< 20", false, true},
        {"idle_floor_cpu", "left alone on the table floor, % of a core", "< 0.5", false, true},
        {"idle_floor_wakeups", "... wake-ups a second", "< 20", false, true},
    };
    std::printf("%-48s", afterUpdate ? "median of runs, first start after an update" : "median of runs");
    for (const NamedShop* named : shops) std::printf(" %14s", named->label);
    std::printf(" %10s\n", "target");
    for (const auto& row : rows) {
        if ((row.afterUpdate && !afterUpdate) || (row.idle && !idles)) continue;
        std::printf("%-48s", row.label);
        for (const NamedShop* named : shops) {
            std::vector<double> values;
            for (const Json& figures : results[QString::fromLatin1(named->name)])
                if (figures.contains(row.key)) values.push_back(figures.value(row.key, 0.0));
            // A figure this shop has no use for (a restaurant's dine-in bills name no mobile).
            if (values.empty()) std::printf(" %14s", "-");
            else std::printf(" %14.1f", median(values));
        }
        std::printf(" %10s\n", row.target);
    }
    for (const NamedShop* named : shops) {
        const Json& last = results[QString::fromLatin1(named->name)].back();
        const std::string byMobile =
            last.contains("search_mobile_found") ? std::to_string(last.value("search_mobile_found", 0)) : "-";
        const std::vector<Json>& ofShop = results[QString::fromLatin1(named->name)];
        const auto pushesOf = [&ofShop](const std::string& figure) {
            return int(std::count_if(ofShop.begin(), ofShop.end(),
                                     [&figure](const Json& figures) { return figures.value(figure, false); }));
        };
        std::printf("%s: %d run(s); found by number %d, by mobile %s; the sync said \"%s\" and pushed in %d of them\n",
                    named->label, runs, last.value("search_number_found", 0), byMobile.c_str(),
                    last.value("sync_message", std::string()).c_str(), pushesOf("sync_pushed"));
        if (last.contains("sync_during_making_message"))
            std::printf("%s: the sync while the makings ran said \"%s\" and pushed in %d run(s)\n", named->label,
                        last.value("sync_during_making_message", std::string()).c_str(),
                        pushesOf("sync_during_making_pushed"));
    }
    return 0;
}
