// A counter that sells sale after sale through the program's own start and sale engine, for a
// crash test to kill at any change of its files:
//
//   counter_crash_child <home> <secure store file> <stop before> <seed> <sales> [<unsynced file> [<power cuts>]]
//
// It starts the program on the shop in <home> (its secure store's entries read from the file),
// then sells up to <sales> sales of one to three of the shop's products, picked by <seed>, each
// as the counter's tiles add them and the checkout completes them, and runs the event loop after
// each, as the screen would. No back office is reached: the bill numbers are the counter's own.
// Just before its nth change of a file (<stop before>; 0 for none), counted from the start, it
// says "stopped" and waits for its SIGKILL. It tells its parent, one line each, tab separated:
//
//   started  <changes so far>
//   selling  <product id> <quantity> ...      before a sale is completed
//   sold     <bill id> <bill number> <changes so far>   once the sale shows as saved
//   stopped  <synced lengths>                  then nothing more
//   done     <synced lengths>                  after the last sale and the program's stop
//
// The synced lengths (as syncedLengthsText writes them) are each file's length at its last sync,
// from which the parent models a power cut. <unsynced file> holds the lengths an earlier process
// left, for files whose tails that process wrote and no one has synced since; <power cuts> how
// many cuts the files went through, each followed by a start of the system.
#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/product/data/product_model.h"
#include "main.h"
#include "tests/support/crash_child.h"
#include "tests/support/memory_secure_store.h"

namespace {

using namespace morvane;

void say(const std::string& line) { test::sayToParent(line); }

[[noreturn]] void fail(const QString& why) { test::failChild("counter_crash_child", why); }

struct CartLine {
    Product product;
    int quantity = 0;
};

// One to three different products of the catalogue, one to five of each.
std::vector<CartLine> pickedCart(std::mt19937& random, std::vector<Product> catalogue) {
    std::shuffle(catalogue.begin(), catalogue.end(), random);
    const int lines = std::uniform_int_distribution<int>(1, std::min<int>(3, int(catalogue.size())))(random);
    std::vector<CartLine> cart;
    for (int i = 0; i < lines; ++i)
        cart.push_back({catalogue[std::size_t(i)], std::uniform_int_distribution<int>(1, 5)(random)});
    return cart;
}

void sell(BillingBloc& bloc, const std::vector<CartLine>& cart) {
    std::string selling = "selling";
    for (const CartLine& line : cart) {
        selling += '\t' + line.product.id.toStdString() + '\t' + std::to_string(line.quantity);
        bloc.add(AddProductToCartEvent{.product = line.product, .quantity = double(line.quantity)});
    }
    say(selling);
    bloc.add(CompleteBillEvent{});
    if (!QTest::qWaitFor([&] { return !bloc.isSaving(); }, 60'000))
        fail(QStringLiteral("the save did not end"));
    const BillingState& state = bloc.state();
    if (!state.billCompleted || !state.lastCompletedBill)
        fail(QStringLiteral("the sale was not saved: ") + state.error.value_or(QString()));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing answers there: every call to the back office fails at once, on this computer.
    qputenv("MORVANE_SERVER_URL", "http://127.0.0.1:9");
    QApplication application(argc, argv);
    if (argc < 6) {
        std::fputs(
            "usage: counter_crash_child <home> <secure store file> <stop before> <seed> <sales> "
            "[<unsynced file> [<power cuts>]]\n",
            stderr);
        return 2;
    }
    test::MemorySecureStore store;
    store.loadFrom(QString::fromLocal8Bit(argv[2]));
    const auto disk = test::crashChildDisk(argv[3], argc > 6 ? argv[6] : nullptr, argc > 7 ? argv[7] : nullptr);
    std::mt19937 random(static_cast<std::mt19937::result_type>(std::strtoull(argv[4], nullptr, 10)));
    const int sales = std::atoi(argv[5]);

    test::NoWindow channel;
    RunningApp app;  // outlives the window, whose screens stand on it
    {
        QMainWindow window;
        if (!startApp(app, window, channel, {{}, store, QString::fromLocal8Bit(argv[1]), disk}))
            fail(QStringLiteral("the program did not start"));
        say("started\t" + std::to_string(disk->changes()));

        std::vector<Product> catalogue;
        for (const std::shared_ptr<ProductModel>& model : StowboxDatabase::productBox().values())
            catalogue.push_back(model->toEntity());
        if (catalogue.empty()) fail(QStringLiteral("the shop has no products"));
        BillingBloc& bloc = sl().get<BillingBloc>();
        for (int sale = 0; sale < sales; ++sale) {
            bloc.add(ClearCartEvent{});
            sell(bloc, pickedCart(random, catalogue));
            const Bill& bill = *bloc.state().lastCompletedBill;
            say("sold\t" + bill.id.toStdString() + '\t' + bill.billNo.toStdString() + '\t' +
                std::to_string(disk->changes()));
            // What the save left for the next turn: the activity log's store, the compactions.
            QCoreApplication::processEvents();
        }
    }
    app.stop();
    say("done\t" + test::syncedLengthsText(disk->synced()));
    // The program is down: the process goes without taking the rest of the toolkit down.
    std::_Exit(0);
}
