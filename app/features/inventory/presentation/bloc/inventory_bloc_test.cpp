// The inventory state holder over the real stock writer: which states the screens see in which
// order for loads, creates and filters, and what the filter keeps.
#include "features/inventory/presentation/bloc/inventory_bloc.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

// Runs the state holder over a shop with one product, rice, with 10 in stock. `shop` is declared
// before `bloc` because the repository must exist first and outlive it. The constructor body
// connects the recorder once all members are built.
class InventoryBlocTest : public ::testing::Test {
protected:
    InventoryBlocTest() {
        shop.store(test::StockTestShop::productOf("rice", 10, 40));
        // Stores a copy for each signal; state() gives a reference to the one current state, which
        // the next change overwrites.
        QObject::connect(&bloc, &InventoryBloc::stateChanged, [this] { seen.push_back(bloc.state()); });
    }

    std::vector<InventoryStatus> statuses() const {
        std::vector<InventoryStatus> result;
        for (const InventoryState& state : seen) result.push_back(state.status);
        return result;
    }

    // Builds a ledger line directly, without the stock writer, so a filter test can choose its
    // kind and texts freely. The name doubles as the id.
    static StockMovement movementOf(const char* name, StockMovementType type, const char* reference = "",
                                    const char* supplier = "", const char* note = "") {
        return {.id = name, .productName = name, .type = type, .supplier = supplier, .referenceNo = reference,
                .note = note};
    }

    test::StockTestShop shop;
    InventoryBloc bloc{shop.repository()};
    std::vector<InventoryState> seen;
};

// One create event yields four states, because a successful save goes on to a load that is not
// silent.
TEST_F(InventoryBlocTest, ASavedMovementReportsSuccessThenReloadsKeepingItsMessage) {
    bloc.add(CreateInventoryMovement{{.productId = "rice", .type = StockMovementType::stockIn, .quantity = 2}});
    EXPECT_EQ(statuses(), (std::vector{InventoryStatus::saving, InventoryStatus::success, InventoryStatus::loading,
                                       InventoryStatus::loaded}));
    // Saving clears the message, so an earlier result is not shown while the new one is pending.
    EXPECT_FALSE(seen[0].message.has_value());
    // From success onwards the message and the created movement stay, since the reload sets
    // neither. The stock of 10 plus 2 gives 12.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].message, "Stock In saved successfully");
        ASSERT_TRUE(seen[i].lastCreated.has_value());
        EXPECT_EQ(seen[i].lastCreated->newStock, 12);
    }
    EXPECT_EQ(bloc.state().movements.size(), 1);
    // No filter is set, so the filtered list is the ledger itself and there is no worker to wait
    // for.
    EXPECT_EQ(bloc.state().filtered, bloc.state().movements);
}

TEST_F(InventoryBlocTest, AFailedMovementShowsTheWritersMessageAndKeepsTheLists) {
    bloc.add(LoadInventoryMovements{});
    // Drops the states of the load, so that the list below holds those of the create alone.
    seen.clear();
    // The shop has no product "gone", so the writer refuses. The handler returns after the error,
    // which is why no loading or loaded state follows.
    bloc.add(CreateInventoryMovement{{.productId = "gone", .type = StockMovementType::stockIn, .quantity = 2}});
    EXPECT_EQ(statuses(), (std::vector{InventoryStatus::saving, InventoryStatus::error}));
    EXPECT_EQ(bloc.state().message, "Product not found");
    EXPECT_TRUE(bloc.state().movements.isEmpty());
}

TEST_F(InventoryBlocTest, ASilentLoadNeverShowsLoadingAndAnUnchangedOneTellsNobody) {
    bloc.add(LoadInventoryMovements{true});
    EXPECT_EQ(statuses(), std::vector{InventoryStatus::loaded});
    // Nothing was written in between, so the new state equals the current one and emitState sends
    // no signal. The first load did signal, as it changed the status from initial to loaded.
    bloc.add(LoadInventoryMovements{true});
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(InventoryBlocTest, ALoadThatFailsKeepsWhatWasShown) {
    // Written straight to the repository, so the state holder learns of it from the load that
    // follows.
    ASSERT_TRUE(shop.repository().createMovement({.productId = "rice", .type = StockMovementType::stockOut, .quantity = 1}));
    bloc.add(LoadInventoryMovements{});
    // Closing the store beneath the repository makes the next read fail.
    shop.boxes().movements.movements().impl()->close();
    bloc.add(LoadInventoryMovements{});
    EXPECT_EQ(bloc.state().status, InventoryStatus::error);
    EXPECT_FALSE(bloc.state().message->isEmpty());
    EXPECT_EQ(bloc.state().movements.size(), 1);
}

// Tests the ledger's own filter, without events or worker. The query is trimmed, and one of blanks
// alone filters nothing. "ASHA" finds Basmati by its supplier and Sugar by its reference.
// "Purchase" finds Dal by its note but not Salt, whose kind is labelled "Purchase Entry", because
// labels are not searched.
TEST_F(InventoryBlocTest, TheFilterKeepsAKindAndTextInNameReferenceSupplierOrNoteIgnoringCase) {
    const StockLedger ledger = StockLedger::of({
        movementOf("Basmati", StockMovementType::purchase, "PI-7", "Asha Traders"),
        movementOf("Dal", StockMovementType::purchase, "", "", "weekly purchase order"),
        movementOf("Salt", StockMovementType::purchase),  // a purchase by kind only
        movementOf("Sugar", StockMovementType::sale, "ASHA-1"),
    });
    const auto names = [](const StockLedger& kept) {
        QStringList result;
        for (std::size_t i = 0; i < kept.size(); ++i) result.append(kept.at(i).productName);
        return result;
    };
    struct Case {
        const char* name;
        std::optional<StockMovementType> type;
        const char* query;
        QStringList kept;
    };
    const Case cases[] = {
        {"nothing set", std::nullopt, "   ", {"Basmati", "Dal", "Salt", "Sugar"}},
        {"a supplier or reference in capitals", std::nullopt, "ASHA", {"Basmati", "Sugar"}},
        {"a word of a note, not of the kind's label", std::nullopt, " Purchase ", {"Dal"}},
        {"a kind", StockMovementType::purchase, "", {"Basmati", "Dal", "Salt"}},
        {"a kind and a text", StockMovementType::purchase, "asha", {"Basmati"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(ledger.filtered(c.type, c.query)), c.kept);
    }
}

TEST_F(InventoryBlocTest, AFilterAppliesToTheNextLoadAndTheSameFilterTwiceTellsNobody) {
    ASSERT_TRUE(shop.repository().createMovement(
        {.productId = "rice", .type = StockMovementType::purchase, .quantity = 1, .supplier = "Asha"}));
    ASSERT_TRUE(shop.repository().createMovement(
        {.productId = "rice", .type = StockMovementType::stockIn, .quantity = 1, .supplier = "Asha"}));
    // Set before the first load: the ledger is still empty and the status stays initial, but the
    // filter is kept for the loads to come.
    bloc.add(FilterInventoryMovements{StockMovementType::purchase, " asha"});
    const std::size_t afterFilter = seen.size();
    // The same kind and text give an equal state, so no signal goes out, although a new pass is
    // still asked for.
    bloc.add(FilterInventoryMovements{StockMovementType::purchase, " asha"});
    EXPECT_EQ(seen.size(), afterFilter);
    // The state keeps the text as typed, with its leading blank; trimming happens when the filter
    // is applied.
    EXPECT_EQ(bloc.state().searchQuery, " asha");
    EXPECT_EQ(bloc.state().status, InventoryStatus::initial);

    bloc.add(LoadInventoryMovements{});
    EXPECT_EQ(bloc.state().movements.size(), 2);
    // The default worker hands its result back later, so the event loop has to run. Until then the
    // loaded state still carries the empty list of before, which makes a size of 1 a sure sign
    // that the pass has arrived.
    EXPECT_TRUE(QTest::qWaitFor([this] { return bloc.state().filtered.size() == 1; }));
    ASSERT_EQ(bloc.state().filtered.size(), 1);
    EXPECT_EQ(bloc.state().filtered.at(0).type, StockMovementType::purchase);

    // Without kind or text the whole ledger is back at once, so no waiting is needed. An empty
    // kind here means "clear", not "keep".
    bloc.add(FilterInventoryMovements{std::nullopt, ""});
    EXPECT_FALSE(bloc.state().filterType.has_value());
    EXPECT_EQ(bloc.state().filtered.size(), 2);
}

// Passes of the filter that end only when the test says, in the order it says.
class HeldPasses {
public:
    // The function returned points back to this object, so declare it before the state holder that
    // uses it. The work is stored and not run; the caller gets a future that stays unfinished
    // until finish() is called.
    InventoryBloc::FilterWorker worker() {
        return [this](std::function<StockLedger()> pass) {
            auto promise = std::make_shared<QPromise<StockLedger>>();
            promise->start();
            m_passes.emplace_back(std::move(pass), promise);
            return promise->future();
        };
    }
    std::size_t count() const { return m_passes.size(); }
    // `pass` is the place in the order of asking, from 0. The work runs here, on the test's
    // thread, and the events are then processed so that the state holder has handled the result
    // before the test looks. Finish a pass once at most.
    void finish(std::size_t pass) {
        auto& [work, promise] = m_passes.at(pass);
        promise->addResult(work());
        promise->finish();
        QCoreApplication::processEvents();
    }

private:
    std::vector<std::pair<std::function<StockLedger()>, std::shared_ptr<QPromise<StockLedger>>>> m_passes;
};

// A pass over years of movements takes long enough for the next keystroke's to overtake it.
TEST_F(InventoryBlocTest, ASearchRunsOffTheScreenThreadAndAnOlderPassEndingLastIsNotShown) {
    // Two lines for Asha and one for Dalmia, so the sizes alone tell the results apart: 2, 1, or 3
    // unfiltered.
    for (const char* supplier : {"Asha", "Dalmia", "Asha"})
        ASSERT_TRUE(shop.repository().createMovement(
            {.productId = "rice", .type = StockMovementType::stockIn, .quantity = 1, .supplier = supplier}));
    HeldPasses passes;
    InventoryBloc held(shop.repository(), nullptr, passes.worker());
    held.add(LoadInventoryMovements{});
    ASSERT_EQ(passes.count(), 0u);  // nothing to filter: the ledger itself, at once
    const StockLedger everything = held.state().movements;
    ASSERT_EQ(held.state().filtered, everything);

    held.add(FilterInventoryMovements{std::nullopt, "asha"});
    // Asked for while the "asha" pass is still held, as by a quick second keystroke. From here on
    // "asha" is out of date.
    held.add(FilterInventoryMovements{std::nullopt, "dalm"});
    ASSERT_EQ(passes.count(), 2u);
    EXPECT_EQ(held.state().searchQuery, "dalm");
    EXPECT_EQ(held.state().filtered, everything);  // until its pass ends

    // The newer pass ends first and is shown.
    passes.finish(1);
    EXPECT_EQ(held.state().filtered, everything.filtered(std::nullopt, "dalm"));
    EXPECT_EQ(held.state().filtered.size(), 1u);
    // The "asha" pass ends last, but its number is no longer the newest, so its two lines do not
    // replace the one for "dalm".
    passes.finish(0);
    EXPECT_EQ(held.state().filtered, everything.filtered(std::nullopt, "dalm"));

    // A reload asks for a pass of its own over the new ledger; the one before it is overtaken.
    held.add(FilterInventoryMovements{std::nullopt, "asha"});
    // A third line for Asha, which the pass just asked for cannot see, since it holds the ledger
    // from before.
    ASSERT_TRUE(shop.repository().createMovement(
        {.productId = "rice", .type = StockMovementType::stockIn, .quantity = 1, .supplier = "Asha"}));
    held.add(LoadInventoryMovements{true});
    ASSERT_EQ(passes.count(), 4u);
    // Newest first again: pass 3 finds 3 lines in the new ledger. Pass 2 then ends with 2 lines
    // from the old one, and a size of 3 afterwards shows that it was dropped.
    passes.finish(3);
    passes.finish(2);
    EXPECT_EQ(held.state().filtered.size(), 3u);
    EXPECT_EQ(held.state().filtered, held.state().movements.filtered(std::nullopt, "asha"));
}

}  // namespace
}  // namespace morvane
