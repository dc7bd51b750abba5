// The first start after an update that brought the recipe documents' index: the start's sync runs
// before the window, the index is made only once the window shows, and a push that failed on the
// index still being made held the start at "Could not refresh" for good. The recipe screens opened
// meanwhile waited on the screen thread for the making's first walk: they now say how far the
// preparing has come and show once the walk has found the recipes. Driven through the whole
// program against the stand-in server; the making's reading of the documents is held on its
// worker until the test lets it go.
#include "main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

#include "core/data/stowbox_database.h"
#include "core/startup/desktop_profile.h"
#include "core/sync/sync_result.h"
#include "core/sync/sync_service.h"
#include "core/widgets/list_card.h"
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
    // The making starts a few turns after the first screen stands.
    EXPECT_TRUE(QTest::qWaitFor([this] { return app.recipeIndexRebuild()->running(); }, 20'000));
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

TEST_F(RecipeIndexAfterUpdateEndToEnd, TheRecipesOpenedWhileTheWalkIsHeldSayTheyArePreparedAndShowOnceFound) {
    ASSERT_NO_FATAL_FAILURE(keepShopOfTheLastVersion());
    answerOwnerSignIn("Ganesh Dhaba", {{"type", "restaurant"}});
    start();
    signIn();
    ASSERT_NE(app.recipeIndexRebuild(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return app.recipeIndexRebuild()->running(); }, 20'000));
    auto* recipes = shownChild<QAbstractButton>(window, QStringLiteral("more_recipes"));
    ASSERT_NE(recipes, nullptr) << "no Recipes in the side navigation";
    // Were the screen made now, the click would wait on the screen thread for the walk the test
    // holds, until the hold let it go.
    recipes->click();
    EXPECT_FALSE(held->heldTooLong()) << "the screen thread waited for the recipe documents' walk";
    auto* pending = shownChild<QLabel>(window, QStringLiteral("recipe_records_pending"));
    ASSERT_NE(pending, nullptr) << "the recipe screen does not say it is being prepared";
    EXPECT_TRUE(pending->text().startsWith(QStringLiteral("Preparing recipe records… "))) << pending->text().toStdString();
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("recipeHomePage")), nullptr);

    held->release();
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("recipeHomePage")), nullptr)
        << "the recipe home did not come once the walk found the recipes";
    EXPECT_NE(shownChild<ListCard>(window, QStringLiteral("recipe_tile_recipe-chai")), nullptr)
        << "the kept recipe is not on the recipe home";
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("recipe_records_pending")), nullptr);
}

}  // namespace
}  // namespace morvane
