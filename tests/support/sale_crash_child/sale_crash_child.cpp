// A counter that saves one sale and is killed in the middle: run as
// `sale_crash_child <folder> <n> [recipe | quickprint | printafter] [past-first-commit]`, it saves
// a bill of two lines into the shop in <folder> (2 tea and 3 salt; with "recipe", 2 tea and 2 of
// the recipe dish chai), with "past-first-commit" once a commit since the open has named every
// box, as on a counter past its first save, where the save's writes keep their order until its flush,
// and, just before its nth change of a file (a write, truncation, sync, rename or removal), tells
// its parent "paused" on standard output and waits to be killed. Without reaching the nth, it
// prints "done" once the sale shows as saved and the event loop has run what the save left for
// its next turn. With "quickprint" the sale is a quick print, and the line "printed" comes the
// moment its receipt reaches the printer; with "printafter" it is a checkout whose receipt is to
// print after the save, and prints it then as the bill's preview has it printed.
//
// The "paused" line goes on with the length each file it wrote had at its last sync (tab
// separated: path, length, path, length...), so that the parent can cut a file back to what a
// power cut at that moment could leave of it.
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "tests/support/crash_disk.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recipe_test_kitchen.h"
#include "tests/support/sale_test_shop.h"

int main(int argc, char** argv) {
    using namespace morvane;
    QCoreApplication app(argc, argv);
    const std::string last = argc > 3 ? std::string(argv[argc - 1]) : std::string();
    const bool pastFirstCommit = last == "past-first-commit";
    const int modes = argc - 3 - (pastFirstCommit ? 1 : 0);
    const std::string mode = modes == 1 ? std::string(argv[3]) : std::string();
    const bool recipe = mode == "recipe";
    if (argc < 3 || modes > 1 || (modes == 1 && mode != "recipe" && mode != "quickprint" && mode != "printafter")) {
        std::fputs("usage: sale_crash_child <folder> <n> [recipe | quickprint | printafter] [past-first-commit]\n",
                   stderr);
        return 2;
    }
    auto disk = std::make_shared<test::CrashDisk>();
    disk->stopBefore(std::atol(argv[2]), [](const test::SyncedLengths& synced) {
        std::string said = "paused";
        for (const auto& [path, length] : synced) said += '\t' + path + '\t' + std::to_string(length);
        said += '\n';
        std::fputs(said.c_str(), stdout);
        std::fflush(stdout);
        for (;;) ::pause();  // until the parent's SIGKILL
    });
    test::FakeClock clock;
    test::RecipeTestKitchen kitchen(clock);
    test::StockTestShop::OpenMore openRecipes;
    if (recipe) openRecipes = [&kitchen](test::TempStowbox& box, test::StockTestShop& stock) { kitchen.open(box, stock); };
    test::SaleTestShop shop(QString::fromLocal8Bit(argv[1]), disk, openRecipes);
    if (pastFirstCommit) {
        // A commit through the folder's log names every box open then, but those it synced whole
        // as found at the open, which the next commit names.
        stowbox::Box<stowbox::Value> settings = shop.stock().boxes().settings;
        for (std::int64_t n = 1; n <= 2 && !shop.saleBoxes().keepWriteOrderUntilFlushed(); ++n) {
            settings.put(stowbox::Key(std::string("opened")), stowbox::Value(n));
            settings.flush();
        }
        if (!shop.saleBoxes().keepWriteOrderUntilFlushed()) {
            std::fputs("the sale's boxes do not keep the order of their writes\n", stderr);
            return 1;
        }
    }
    shop.add(shop.stock().product(QStringLiteral("tea")), 2);
    if (recipe)
        shop.add(shop.stock().product(QStringLiteral("chai")), 2);
    else
        shop.add(shop.stock().product(QStringLiteral("salt")), 3);
    shop.printer.onReceipt = [](const Bill&) {
        std::fputs("printed\n", stdout);
        std::fflush(stdout);
    };
    if (mode == "quickprint")
        shop.quickPrint();
    else
        shop.complete({.printsReceipt = mode == "printafter"});
    QCoreApplication::processEvents();
    if (!shop.state().billCompleted || shop.state().error) {
        std::fprintf(stderr, "the sale was not saved: %s\n", qPrintable(shop.state().error.value_or(QString())));
        return 1;
    }
    if (mode == "printafter") {
        shop.printReceipt(*shop.state().lastCompletedBill);
        if (!shop.state().printSuccess) {
            std::fputs("the receipt was not printed\n", stderr);
            return 1;
        }
    }
    std::fputs("done\n", stdout);
    std::fflush(stdout);
    disk->stopBefore(0, {});  // the shop's close, which follows, is no part of the sale
    return 0;
}
