// The engine's look-up rules over real box files.
#include "stowbox/stowbox_impl.h"

#include <gtest/gtest.h>

#include "stowbox/adapters/date_time.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/temp_folder.h"
#include "stowbox/testing/test_records.h"

namespace stowbox {
namespace {

std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const StowboxError& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { engine.init(folder.path()); }
    TempFolder folder;
    StowboxImpl engine;
};

TEST_F(EngineTest, NamesThatDifferInLetterCaseNameOneBoxWhichOpensOnce) {
    auto products = engine.openBox<Value>("Products");
    products.put("p1", Value("tea"));
    auto again = engine.openBox<Value>("PRODUCTS");
    EXPECT_EQ(again, products);
    EXPECT_TRUE(engine.isBoxOpen("products"));
    EXPECT_EQ(engine.box<Value>("products").get("p1"), Value("tea"));
    EXPECT_EQ(products.name(), "products");
}

TEST_F(EngineTest, ALookUpOfAnotherKindOrTypeNamesTheOpenBox) {
    engine.openBox<DateTime>("bills");
    EXPECT_EQ(messageOf([&] { engine.box<Value>("Bills"); }),
              "The box \"bills\" is already open and of type Box<DateTime>.");
    EXPECT_EQ(messageOf([&] { engine.lazyBox<DateTime>("bills"); }),
              "The box \"bills\" is already open and of type Box<DateTime>.");
    EXPECT_EQ(messageOf([&] { engine.box<Value>("settings"); }),
              "Box not found. Did you forget to call Stowbox.openBox()?");
}

TEST_F(EngineTest, ValuesComeBackAfterTheEngineIsMadeAgain) {
    {
        StowboxImpl first;
        first.init(folder.path());
        auto box = first.openBox<Value>("settings");
        box.putAll({{"a", Value(1)}, {7, Value(ValueList{Value("x"), Value(2.5)})}});
        box.deleteKey("a");
        box.put("b", Value(true));
    }
    auto box = engine.openBox<Value>("settings");
    EXPECT_EQ(box.keys(), (std::vector<Key>{7, "b"}));
    EXPECT_EQ(box.get(7), Value(ValueList{Value("x"), Value(2.5)}));
    EXPECT_EQ(engine.openLazyBox<Value>("other").length(), 0u);
}

TEST_F(EngineTest, AnEncipheredBoxOpensOnlyUnderItsKey) {
    std::array<std::uint8_t, 32> key{};
    key[0] = 1;
    auto cipher = std::make_shared<StowboxAesCipher>(key);
    {
        StowboxImpl first;
        first.init(folder.path());
        first.openBox<Value>("bills", cipher).put("b1", Value("total 250.0"));
    }
    key[0] = 2;
    auto otherKey = std::make_shared<StowboxAesCipher>(key);
    EXPECT_THROW(engine.openBox<Value>("bills", otherKey), StowboxError);
    EXPECT_FALSE(engine.isBoxOpen("bills"));
    EXPECT_EQ(engine.openBox<Value>("bills", cipher).get("b1"), Value("total 250.0"));
}

TEST_F(EngineTest, ASecondEngineOverTheSameFolderIsRefusedTheLockUntilTheFirstCloses) {
    auto box = engine.openBox<Value>("shop");
    StowboxImpl second;
    second.init(folder.path());
    try {
        second.openBox<Value>("shop");
        FAIL() << "the second open was not refused";
    } catch (const StowboxLockError& error) {
        EXPECT_NE(std::string(error.what()).find("lock failed"), std::string::npos);
    }
    EXPECT_FALSE(second.isBoxOpen("shop"));
    box.close();
    EXPECT_NO_THROW(second.openBox<Value>("shop"));
}

TEST_F(EngineTest, DeletingABoxFromDiskForgetsItAndLeavesNoLog) {
    engine.openBox<Value>("recipe_docs").put("r", Value("x"));
    engine.deleteBoxFromDisk("recipe_docs");
    EXPECT_FALSE(engine.isBoxOpen("recipe_docs"));
    EXPECT_EQ(engine.openBox<Value>("recipe_docs").length(), 0u);
}

}  // namespace
}  // namespace stowbox
