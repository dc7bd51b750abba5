/*
 * Keeps shops on disk for the benchmarks to start from, writing one in full the first time and
 * afterwards adding only the trade since. benchShop reads the shop's ready.json and chooses
 * between writing, topping up and returning the folder as it is. Both ways of writing meet in
 * addDays, which adds bills, then a restaurant's records, then the settings that mark it all
 * pushed. The marker carries the time covered and the count of bills, so a top-up goes on where
 * the last write ended. One secure store serves the process and is saved to or loaded from each
 * shop's folder.
 */
#include "bench/bench_shop.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <stdexcept>
#include <functional>
#include <string>

#include "bench/bench_restaurant_shop.h"
#include "core/auth/auth_session.h"
#include "core/auth/device_identity.h"
#include "core/data/stowbox_database.h"
#include "core/sync/bill_stamps.h"
#include "features/customer/data/customer_model.h"
#include "features/order/data/bill_box.h"
#include "features/order/data/bill_writer.h"
#include "features/product/data/product_model.h"
#include "features/shop/data/shop_model.h"
#include "features/shop/data/shop_repository_impl.h"
#include "stowbox/stowbox_impl.h"
#include "tests/support/demo_back_office/demo_state.h"
#include "tests/support/memory_secure_store.h"

namespace morvane::bench {

namespace {

using stowbox::Key;
using stowbox::Value;
using Json = nlohmann::ordered_json;

// Written into the marker; a shop of another format is made again.
int formatOf(BenchTrade trade) { return trade == BenchTrade::restaurant ? 8 : 7; }
// Bounds how many bills and stamps are held in memory before addBills writes them.
constexpr int kBillsPerWrite = 5'000;
constexpr int kLines = 5;
constexpr std::int64_t kDayMs = 86'400'000;
const QString kShopName = QStringLiteral("Ganesh Stores");

// Sixteen entries, matching the `% 16` wherever a name or category is picked; a change of length
// needs those changed too.
const char* const kWords[] = {"Basmati rice", "Toor dal", "Sunflower oil", "Parle-G", "Amul butter", "Tata salt",
                              "Masala chai", "Haldi powder", "Jeera", "Atta", "Ghee", "Namkeen", "Soap", "Shampoo",
                              "Biscuits", "Sugar"};

// Builds the settings key that holds a record's time of change, such as
// sync_updated_product_p-00012.
std::string stamp(const char* entity, const QString& id) {
    return std::string("sync_updated_") + entity + '_' + id.toStdString();
}

// billOf and writeCatalogue both take their ids from here, so a bill's line names a product that
// is in the catalogue.
QString productId(int n) { return QStringLiteral("p-%1").arg(n, 5, 10, QChar('0')); }

// What the marker of a written shop says.
struct Written {
    int format = 0;
    qint64 lastDay = 0;         // Julian day of the last write
    std::int64_t throughMs = 0;  // the trade stands up to here
    // Also the number the next bill takes, since numbering starts at 0.
    int bills = 0;
};

// A missing, unparsable or non-object marker gives format 0, which matches neither trade's format,
// so benchShop writes the shop in full. The `false` makes a parse failure return a discarded value
// instead of throwing.
Written readMarker(const QString& file) {
    QFile marker(file);
    if (!marker.open(QIODevice::ReadOnly)) return {};
    const Json json = Json::parse(marker.readAll().toStdString(), nullptr, false);
    if (!json.is_object()) return {};
    return {json.value("format", 0), json.value("last_day", qint64(0)), json.value("through_ms", std::int64_t(0)),
            json.value("bills", 0)};
}

// Truncates what was there, and throws if the file cannot be opened, since a shop without its
// marker would be made again on the next run.
void writeMarker(const QString& file, const Written& written) {
    QFile marker(file);
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("the bench shop's marker cannot be written: " + file.toStdString());
    marker.write(QByteArray::fromStdString(
        Json{{"format", written.format}, {"last_day", written.lastDay}, {"through_ms", written.throughMs},
             {"bills", written.bills}}.dump()));
}

// A counter sale: five catalogue lines, a customer on three bills in ten, and one in twenty on credit.
Bill billOf(int n, const QDateTime& at, const BenchShopSize& size) {
    // The id is random, so two shops written alike differ in their bill ids; the items and amounts
    // follow from `n` and `size` alone.
    Bill bill{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
              .billNo = benchBillNo(n),
              .createdAt = at};
    for (int i = 0; i < kLines; ++i) {
        const int product = (n * 7 + i * 13) % size.products;
        // Name, barcode, price and MRP repeat writeCatalogue's formulas for the same product
        // number; change them together, or the bills will disagree with the catalogue.
        bill.items.append({.productId = productId(product),
                           .name = QStringLiteral("%1 %2").arg(QLatin1String(kWords[product % 16])).arg(product),
                           .barcode = QStringLiteral("890%1").arg(1'000'000'000 + product, 10, 10, QChar('0')),
                           .price = 40.0 + product % 300,
                           .quantity = 1.0 + i % 3,
                           .hsnCode = QStringLiteral("1006"),
                           .gstRate = 5,
                           .mrp = 45.0 + product % 300,
                           .unit = QStringLiteral("pcs")});
        // Bill 0 of a shop with 1,000 products has prices 40, 53, 66, 79 and 92 in quantities 1,
        // 2, 3, 1 and 2: a subtotal of 607, to which 5% adds 30.35 for a total of 637.35.
        bill.subtotal += bill.items.back().price * bill.items.back().quantity;
    }
    bill.gstPercent = 5;
    bill.gstAmount = bill.subtotal * 0.05;
    bill.cgstAmount = bill.gstAmount / 2;
    bill.sgstAmount = bill.gstAmount / 2;
    bill.shopGstin = QStringLiteral("27AAPFU0939F1ZV");
    bill.total = bill.subtotal + bill.gstAmount;
    bill.customerMobile = benchMobileOnBill(n, size);
    // Picks the customer with the same expression as benchMobileOnBill, so the name and the mobile
    // on a bill belong to one customer.
    if (!bill.customerMobile.isEmpty())
        bill.customerName = QStringLiteral("Customer %1").arg((n * 7919) % size.customers);
    // A multiple of 20 also ends in 0, so it falls among the bills that name a customer. Half the
    // total stays due, the rest is cash, and the bill counts as unpaid.
    bill.dueAmount = n % 20 == 0 && !bill.customerMobile.isEmpty() ? bill.total / 2 : 0;
    bill.cashAmount = bill.total - bill.dueAmount;
    bill.isPaid = bill.dueAmount == 0;
    bill.paymentMethod = Bill::deriveMethod(bill.cashAmount, 0, 0, bill.dueAmount);
    return bill;
}

// The shop's `n`th bill, made at `at`.
using BillMaker = std::function<Bill(int n, const QDateTime& at)>;

// The lambda copies `size`, so the maker does not depend on the caller's object; a restaurant's
// bill needs nothing but its number and time.
BillMaker billMakerOf(const BenchShopSize& size) {
    if (size.trade == BenchTrade::restaurant) return restaurantBill;
    return [size](int n, const QDateTime& at) { return billOf(n, at, size); };
}

// The bills of `span`, `billsPerDay` a day at benchBillTime, numbered on from `numbered`; each bill
// stamped at its time.
int addBills(const BenchTradeSpan& span, const BenchShopSize& size, int numbered) {
    BillBox bills = StowboxDatabase::billBox();
    const BillMaker makeBill = billMakerOf(size);
    BillBox::Entries entries;
    BillStamps billStamps(StowboxDatabase::billStampsBox());
    std::vector<std::pair<std::string, BillStamps::Kept>> stamps;
    // Writes the gathered bills together with their stamps, so the two boxes advance in step. The
    // lists are cleared for the next batch, and the empty check covers the last call when the
    // final batch was exactly full.
    const auto write = [&] {
        if (entries.empty()) return;
        bills.putAll(std::move(entries));
        billStamps.put(stamps);
        entries.clear();
        stamps.clear();
    };
    for (qint64 day = span.firstDay(); day <= span.lastDay(); ++day) {
        for (int i = 0; i < size.billsPerDay; ++i) {
            const QDateTime at = benchBillTime(day, i, size.billsPerDay);
            // A time outside the span uses up no number. At 100 bills a day they come 7.2 minutes
            // apart, so a shop written at 10:00 holds that day's first nine, and the next top-up
            // numbers on with the tenth at 10:04:48.
            if (!span.holds(at)) continue;
            const Bill bill = makeBill(numbered++, at);
            stamps.emplace_back(bill.id.toStdString(), ChangeStamp{.atMs = bill.createdAt.toMSecsSinceEpoch()});
            entries.emplace_back(billKey(bill.id), std::make_shared<BillModel>(BillModel::fromEntity(bill)));
            if (int(entries.size()) >= kBillsPerWrite) write();
        }
    }
    write();
    bills.flush();
    billStamps.box().flush();
    return numbered;
}

// The bills and the restaurant's records beside them of `span`, numbered on from `numbered`, then
// everything marked pushed.
int addDays(const BenchTradeSpan& span, const BenchShopSize& size, int numbered) {
    // addBills returns the number after its last bill, so the first is kept for the restaurant's
    // records, which must be numbered like the bills they belong to.
    const int first = numbered;
    numbered = addBills(span, size, numbered);
    if (size.trade == BenchTrade::restaurant) addRestaurantDays(span, size.billsPerDay, first);
    stowbox::Box<Value> settings = StowboxDatabase::settingsBox();
    // Everything here went to the server with a push after it was all written, and the pull beside
    // it: a record dated after that push (a bill of later today) would be a change no sync has sent.
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    settings.putAll({{Key("last_push_ms"), Value(now)}, {Key("last_sync_ms"), Value(now)}, {Key("last_sync_ok"), Value(true)}});
    // Years of settings written again and again have been compacted many times over: the file
    // lies in key order, as the box's compaction leaves it.
    settings.compact();
    return numbered;
}

// Products and customers go in as one batch each, and the stamps of both are gathered into a
// single write to settings. writeShop passes a time one day back, earlier than the push addDays
// records, so the catalogue does not count as unsent.
void writeCatalogue(const BenchShopSize& size, std::int64_t stampedAt) {
    stowbox::Box<Value> settings = StowboxDatabase::settingsBox();
    stowbox::Box<Value>::Entries stamps;
    stowbox::Box<ProductModel>::Entries products;
    for (int n = 0; n < size.products; ++n) {
        Product product;
        product.id = productId(n);
        product.name = QStringLiteral("%1 %2").arg(QLatin1String(kWords[n % 16])).arg(n);
        product.barcode = QStringLiteral("890%1").arg(1'000'000'000 + n, 10, 10, QChar('0'));
        // Sixteen products in a row share a category: 0 to 15 take the first word, 16 to 31 the
        // second, and the round starts again at 256.
        product.category = QLatin1String(kWords[(n / 16) % 16]);
        product.price = 40.0 + n % 300;
        product.mrp = 45.0 + n % 300;
        product.gstRate = 5;
        products.emplace_back(Key(product.id.toStdString()), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        stamps.emplace_back(Key(stamp("product", product.id)), Value(stampedAt));
    }
    stowbox::Box<CustomerModel>::Entries customers;
    for (int n = 0; n < size.customers; ++n) {
        const Customer customer{.id = QStringLiteral("c-%1").arg(n, 4, 10, QChar('0')),
                                .name = QStringLiteral("Customer %1").arg(n),
                                .mobile = benchCustomerMobile(n),
                                .creditLimit = n % 4 == 0 ? 5'000.0 : 0.0,
                                .createdAt = QDateTime::fromMSecsSinceEpoch(stampedAt),
                                .updatedAt = QDateTime::fromMSecsSinceEpoch(stampedAt)};
        customers.emplace_back(Key(customer.id.toStdString()),
                               std::make_shared<CustomerModel>(CustomerModel::fromEntity(customer)));
        stamps.emplace_back(Key(stamp("customer", customer.id)), Value(stampedAt));
    }
    if (!products.empty()) StowboxDatabase::productBox().putAll(std::move(products));
    if (!customers.empty()) StowboxDatabase::customerBox().putAll(std::move(customers));
    if (!stamps.empty()) settings.putAll(std::move(stamps));
}

// The account and session the demo back office answers for.
void writeServerState(const BenchShop& shop, const QString& token, const QString& businessType) {
    demo::DemoState state;
    state.accounts.append({.id = kBenchOwnerId, .username = QStringLiteral("owner"), .shopName = kShopName,
                           .businessType = businessType});
    // The server's state holds the token's SHA-256, while writeShop saves the token itself in the
    // app's session; both must come from the same token for the session to be recognised.
    state.sessions.insert(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256),
                          {.account = kBenchOwnerId, .row = 1});
    const QString file = shop.serverHome() + QStringLiteral("/MorvanePOS/demo-back-office/state.json");
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (const auto written = demo::writeDemoState(file, state); !written) throw std::runtime_error(written.error().toStdString());
}

// The program's secure store lives as long as the process: the session's singleton keeps it.
test::MemorySecureStore& secrets() {
    static test::MemorySecureStore store;
    return store;
}

Written writeShop(const BenchShop& shop, const BenchShopSize& size) {
    // Removes the whole folder first, so nothing from an earlier format or a write that stopped
    // half-way mixes with the new shop.
    QDir(shop.root).removeRecursively();
    QDir().mkpath(shop.documents());
    const QString token = QStringLiteral("bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The store is shared by all shops this process writes; without the clearing, an earlier
    // shop's entries would be saved into this one's file.
    secrets().entries().clear();
    // Read once and used both as the end of the trade and as the marker's throughMs, so the next
    // top-up starts exactly where this write ended.
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    const bool restaurant = size.trade == BenchTrade::restaurant;
    const QString businessType = restaurant ? QStringLiteral("restaurant") : QStringLiteral("grocery");
    writeServerState(shop, token, businessType);
    // Today counts as one of the days: with size.days of 30, the span below opens at midnight 29
    // days ago, less a millisecond. With 0 it would open at tomorrow's midnight, after its own
    // end, so no bill is made.
    Written written{.format = formatOf(size.trade), .lastDay = QDate::currentDate().toJulianDay(), .throughMs = now};
    // The trade of the last `size.days` days, today's up to now.
    const BenchTradeSpan span{
        .afterMs = QDate::fromJulianDay(written.lastDay - size.days + 1).startOfDay().toMSecsSinceEpoch() - 1,
        .throughMs = now};
    {
        // The engine lives only in this block and is gone before the secrets are saved and
        // benchShop writes the marker. init comes first because the boxes used below are reached
        // through StowboxDatabase.
        stowbox::StowboxImpl engine;
        StowboxDatabase::init({engine, shop.documents(), secrets(), {}});
        AuthSession::instance().configure(secrets(), {});
        AuthSession::instance().save(token, {.id = kBenchOwnerId, .username = QStringLiteral("owner"), .shopName = kShopName});
        stowbox::Box<Value> settings = StowboxDatabase::settingsBox();
        // The setup and onboarding flags carry the user's id in their keys, so it must be the id
        // the session is saved under.
        const QString user = QString::number(kBenchOwnerId);
        settings.putAll({{Key(("initial_setup_done_u" + user).toStdString()), Value(true)},
                         {Key(("onboarding_done_u" + user).toStdString()), Value(true)},
                         {Key("stowbox_owner_user_id"), Value(std::int64_t(kBenchOwnerId))},
                         {Key("business_type_v1"), Value(businessType.toStdString())},
                         {Key("restaurant_mode_enabled"), Value(restaurant)},
                         {Key("stock_tracking_choice_v1"), Value(true)},
                         // A kitchen keeps its ingredients' stock; a busy counter leaves it off.
                         {Key("stock_tracking_enabled_v1"), Value(restaurant)}});
        DeviceIdentity(settings).deviceId();
        auto model = std::make_shared<ShopModel>();
        model->name = kShopName;
        StowboxDatabase::shopBox().put(Key(std::string(ShopRepositoryImpl::kShopKey)), model);
        // Sent with a push long ago: a shop never stamped sends its details with every first push.
        settings.put(Key(stamp("shop", QStringLiteral("main"))), Value(now - kDayMs));
        // The menu or catalogue is in place before addDays makes bills that refer to it.
        if (restaurant) writeRestaurantSetup();
        else writeCatalogue(size, now - kDayMs);
        written.bills = addDays(span, size, 0);
    }
    // Saved after the block because opening the database and saving the session put their entries
    // in the store. topUp loads this file to open the same database again.
    secrets().saveTo(shop.secrets());
    return written;
}

// The trade made since the shop was last written, added as a counter would have sold it.
Written topUp(const BenchShop& shop, const BenchShopSize& size, Written written) {
    // Must come before init, which is handed this store and needs the entries the database was
    // written with.
    secrets().loadFrom(shop.secrets());
    stowbox::StowboxImpl engine;
    StowboxDatabase::init({engine, shop.documents(), secrets(), {}});
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    // Starts at the last write's throughMs and numbers on from its count of bills, so no bill is
    // made twice. The catalogue, settings and session stay as writeShop left them.
    written.bills = addDays({.afterMs = written.throughMs, .throughMs = now}, size, written.bills);
    written.lastDay = QDate::currentDate().toJulianDay();
    written.throughMs = now;
    return written;
}

}  // namespace

QString benchBillNo(int n) {
    // Counts from one on paper: bill 0 is INV-A1B2-0000001.
    return QStringLiteral("INV-A1B2-%1").arg(n + 1, 7, 10, QChar('0'));
}

QDateTime benchBillTime(qint64 julianDay, int i, int billsPerDay) {
    // Spreads the day's bills evenly over the twelve hours from 9:00: of 100, number 50 falls at
    // 15:00. The cast to qint64 comes first because 50 times 43,200,000 already exceeds an int.
    return QDateTime(QDate::fromJulianDay(julianDay), QTime(9, 0)).addMSecs(qint64(i) * 12 * 3'600'000 / billsPerDay);
}

QString benchCustomerMobile(int n) {
    // Gives ten digits, different for each customer: number 1 is 9100007919.
    return QStringLiteral("9%1").arg(100'000'000 + n * 7919, 9, 10, QChar('0'));
}

QString benchMobileOnBill(int n, const BenchShopSize& size) {
    // Three bills in ten name a customer.
    return n % 10 < 3 ? benchCustomerMobile((n * 7919) % size.customers) : QString();
}

QString benchShopsFolder() {
    // A variable set to nothing counts as unset and gives the folder fixed at build time. It is
    // read at each call, so takeShopsFolderArgument has to run before a shop is asked for.
    const QString named = qEnvironmentVariable("MORVANE_BENCH_SHOPS");
    return named.isEmpty() ? QStringLiteral(MORVANE_BENCH_SHOPS) : named;
}

// Takes both forms of the option out of argv and closes the gap, so a later parser of the
// arguments does not meet it: `bench --shops dir --x` becomes `bench --x` with argc 2. A last
// `--shops` without a value is left in place.
void takeShopsFolderArgument(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--shops" && i + 1 < argc) {
            qputenv("MORVANE_BENCH_SHOPS", argv[++i]);
        } else if (argument.starts_with("--shops=")) {
            qputenv("MORVANE_BENCH_SHOPS", argument.substr(8).c_str());
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // Keeps the null pointer that C and C++ promise after the last argument, now that the list may
    // be shorter.
    argv[argc] = nullptr;
}

// Only builds the path; whether a shop stands there is not checked.
BenchShop existingBenchShop(const QString& name) {
    return BenchShop{benchShopsFolder() + u'/' + name};
}

BenchShop benchShop(const QString& name, const BenchShopSize& size) {
    const BenchShop shop = existingBenchShop(name);
    const QString marker = shop.root + QStringLiteral("/ready.json");
    Written written = readMarker(marker);
    // The format tells a missing marker and a change of trade apart from a shop that can be
    // reused. The rest of `size` is not compared, so a name should go with one size, and a change
    // to what writeShop produces reaches existing shops only through a new number in formatOf.
    if (written.format != formatOf(size.trade)) {
        std::fprintf(stderr, "Writing the bench shop %s once (later runs reuse it)...\n", qPrintable(shop.root));
        QFile::remove(marker);
        written = writeShop(shop, size);
    } else if (size.days > 0 && written.lastDay < QDate::currentDate().toJulianDay()) {
        // Reached at most once a day, since a shop last written today is returned as it is, and
        // one with size.days of 0 is never topped up. With the marker gone, a top-up that stops
        // leads to a full rewrite instead of the same bills being added twice.
        QFile::remove(marker);
        written = topUp(shop, size, written);
    } else {
        return shop;
    }
    // Written last: a shop stopped half-way is written again.
    writeMarker(marker, written);
    return shop;
}

}  // namespace morvane::bench
