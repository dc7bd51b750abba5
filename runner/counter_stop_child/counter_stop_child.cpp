// A counter for the test of the program's quit path, run through the program's own start and its
// own handling of stop signals:
//
//   counter_stop_child <home> <secure store file> sell | look
//
// It starts the program on the shop in <home> (its secure store's entries read from the file).
// "sell" saves a sale of 2 of "p-tea" as the checkout does, puts 3 of "p-rice" in the cart for a
// next sale, says "ready" and runs the event loop until it is stopped; once the program is down
// it says "closed". "look" says what the start found, tab separated, and ends:
//
//   found  <bills>  <stock of p-tea>  <stock of p-rice>
#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/product/data/product_model.h"
#include "main.h"
#include "platform/stop_signals.h"
#include "tests/support/crash_child.h"
#include "tests/support/memory_secure_store.h"

namespace {

using namespace morvane;

[[noreturn]] void fail(const QString& why) { test::failChild("counter_stop_child", why); }

Product productOf(const char* id) {
    const std::shared_ptr<ProductModel> model = StowboxDatabase::productBox().get(recordKey(QString::fromLatin1(id)));
    if (!model) fail(QStringLiteral("the shop has no product ") + QString::fromLatin1(id));
    return model->toEntity();
}

void sellAndStartTheNext(BillingBloc& bloc) {
    bloc.add(AddProductToCartEvent{.product = productOf("p-tea"), .quantity = 2});
    bloc.add(CompleteBillEvent{});
    if (!QTest::qWaitFor([&] { return !bloc.isSaving(); }, 60'000)) fail(QStringLiteral("the save did not end"));
    if (!bloc.state().billCompleted) fail(QStringLiteral("the sale was not saved: ") + bloc.state().error.value_or(QString()));
    bloc.add(ClearCartEvent{});
    bloc.add(AddProductToCartEvent{.product = productOf("p-rice"), .quantity = 3});
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing answers there: every call to the back office fails at once, on this computer.
    qputenv("MORVANE_SERVER_URL", "http://127.0.0.1:9");
    QApplication application(argc, argv);
    const std::string mode = argc == 4 ? argv[3] : "";
    if (mode != "sell" && mode != "look") {
        std::fputs("usage: counter_stop_child <home> <secure store file> sell | look\n", stderr);
        return 2;
    }
    StopSignals stopSignals;
    quitOnStopRequests(application, stopSignals);
    test::MemorySecureStore store;
    store.loadFrom(QString::fromLocal8Bit(argv[2]));

    test::NoWindow channel;
    int status = 0;
    RunningApp app;  // outlives the window, whose screens stand on it, as in the program
    {
        QMainWindow window;
        if (!startApp(app, window, channel, {{}, store, QString::fromLocal8Bit(argv[1])}))
            fail(QStringLiteral("the program did not start"));
        if (mode == "look") {
            test::sayToParent("found\t" + std::to_string(StowboxDatabase::billBox().bills().length()) + '\t' +
                              std::to_string(productOf("p-tea").stock) + '\t' + std::to_string(productOf("p-rice").stock));
            return 0;
        }
        sellAndStartTheNext(sl().get<BillingBloc>());
        test::sayToParent("ready");
        status = QApplication::exec();
    }
    app.stop();
    test::sayToParent("closed");
    // The program is down: the process goes without taking the rest of the toolkit down.
    std::_Exit(status);
}
