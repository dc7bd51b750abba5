// The first start after an update that brought the recipe documents' index: the start's sync runs
// before the window, the index is made only once the window shows, and a push that failed on the
// index still being made held the start at "Could not refresh" for good. Driven through the whole
// program against the stand-in server; the making's reading of the documents is held on its
// worker until the test lets it go.
#include "main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "core/data/stowbox_database.h"
#include "core/startup/desktop_profile.h"
#include "core/sync/sync_result.h"
#include "core/sync/sync_service.h"
#include "features/recipe/data/recipe_doc_index.h"
#include "features/recipe/data/recipe_index_rebuild.h"
#include "stowbox/stowbox_impl.h"
#include "tests/support/held_worker_reads.h"
#include "tests/support/program_rig.h"

namespace morvane {
namespace {

using test::shownChild;

class RecipeIndexAfterUpdateEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    RecipeIndexAfterUpdateEndToEnd() { disk = held; }

    void TearDown() override {
        held->release();  // the program's stop waits for the worker
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // A shop that pushed before and keeps a recipe, as the version before the update kept it:
    // without the index beside the documents.
    void keepShopOfTheLastVersion() {
        keepShop({salt}, {{"last_push_ms", stowbox::Value(std::int64_t{1'700'000'000'000})}});
        {
            stowbox::StowboxImpl earlierRun;
            StowboxDatabase::init({earlierRun, home.path(), store, {}});
            StowboxDatabase::recipeBox().put(
                "recipe-chai",
                stowbox::Value(std::string(R"({"id":"recipe-chai","kind":"recipe","name":"Masala Chai"})")));
        }
        QDir folder(DesktopProfile{}.dataFolder(home.path()));
        int removed = 0;
        for (const QString& file : folder.entryList(
                 {QString::fromLatin1(RecipeDocIndex::kBoxName) + QStringLiteral(".*")}, QDir::Files))
            removed += folder.remove(file) ? 1 : 0;
        ASSERT_GE(removed, 1);
    }

    const Product salt{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10};
    // The making's read of the documents waits on its worker until the test lets it go, as a
    // restaurant's years of documents keep it going through the start's sync.
    std::shared_ptr<test::HeldWorkerReads> held =
        std::make_shared<test::HeldWorkerReads>("/recipe_docs.stowbox");
};

TEST_F(RecipeIndexAfterUpdateEndToEnd, TheStartReachesTheHomeScreenAndTheRecipesArePushedOnceTheIndexStands) {
    ASSERT_NO_FATAL_FAILURE(keepShopOfTheLastVersion());
    start();
    signIn();
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("home_header")), nullptr)
        << "the start stopped before the home screen";
    ASSERT_NE(app.recipeIndexRebuild(), nullptr);
    EXPECT_TRUE(app.recipeIndexRebuild()->running());
    held->release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app.recipeIndexRebuild()->running(); }, 20'000))
        << "the index was not made";
    ASSERT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000));
    bool done = false;
    SyncResult result;
    auto run = [&]() -> QCoro::Task<> {
        result = co_await SyncService::instance().syncNow();
        done = true;
    };
    auto task = run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20'000));
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_GT(StowboxDatabase::settingsBox().get("last_push_ms")->as<std::int64_t>(), 1'700'000'000'000)
        << "nothing was pushed once the index stood";
}

}  // namespace
}  // namespace morvane
