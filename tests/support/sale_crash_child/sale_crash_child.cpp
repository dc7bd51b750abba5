// A counter that saves one sale and is killed in the middle: run as
// `sale_crash_child <folder> <n> [recipe | quickprint | printafter]`, it saves a bill of two lines
// into the shop in <folder> (2 tea and 3 salt; with "recipe", 2 tea and 2 of the recipe dish chai)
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
    const std::string mode = argc == 4 ? std::string(argv[3]) : std::string();
    const bool recipe = mode == "recipe";
    if (argc != 3 && mode != "recipe" && mode != "quickprint" && mode != "printafter") {
        std::fputs("usage: sale_crash_child <folder> <n> [recipe | quickprint | printafter]\n", stderr);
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
