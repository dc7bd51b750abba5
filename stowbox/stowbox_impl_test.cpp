// The engine over real box files in a temp folder: finding boxes by name, failed opens, and
// what reopened boxes read back.
#include "stowbox/stowbox_impl.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/object/stowbox_list_impl.h"
#include "stowbox/object/stowbox_object.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/error_message.h"
#include "stowbox/testing/temp_folder.h"
#include "stowbox/testing/test_records.h"

namespace stowbox {
// Named, not anonymous, so that messages name the class as the app's own classes are named.
namespace engine_test {

using testing_records::Point;
using testing_records::PointAdapter;

// Runs the engine against real files in a temp folder, with Bill as a stored object that has its
// own adapter. The fixture owns the folder and one engine, and restart() replaces that engine to
// show what the files alone bring back. Adapters are not registered at the start: tests that store
// records call registerAll first. The tests go from finding boxes by name, through failed opens,
// closing and deleting, to the contents read after reopening, with compaction, lazy boxes, object
// lists, ciphers and the lock file among them.
struct Bill final : StowboxObject {
    explicit Bill(std::string n, double t = 0) : number(std::move(n)), total(t) {}
    std::string number;
    double total;
};

class BillAdapter final : public TypeAdapter<Bill> {
public:
    // Stored as 3 + 32 = 35.
    int typeId() const override { return 3; }
    std::shared_ptr<Bill> read(BinaryReader& reader) const override {
        // Fields are fetched by number, not by position, and a field that is not in the frame
        // falls back to an empty number or a total of 0.
        const RecordFields fields = reader.readFields();
        const Value* number = fields.get(0);
        const Value* total = fields.get(1);
        return std::make_shared<Bill>(number ? number->as<std::string>() : "",
                                      total ? total->as<double>() : 0);
    }
    void write(BinaryWriter& writer, const Bill& bill) const override {
        // The count must equal the number of index and value pairs that follow, and the indexes 0
        // and 1 must stay those that read() asks for.
        writer.writeFieldCount(2);
        writer.writeByte(0);
        writer.write(bill.number);
        writer.writeByte(1);
        writer.write(bill.total);
    }
};

}  // namespace engine_test

namespace {

using engine_test::Bill;
using engine_test::BillAdapter;
using engine_test::Point;
using engine_test::PointAdapter;

using testing::messageOf;

class StowboxImplTest : public ::testing::Test {
protected:
    // The engine already exists here, since default member initialisers run before the
    // constructor's body.
    StowboxImplTest() { m_engine->init(m_folder.path()); }

    // A fresh engine over the same folder, as after a restart.
    void restart(bool registerAdapters = true) {
        // The assignment destroys the previous engine, which closes its open boxes and so lets go
        // of their locks. Handles a test took before this point refer to closed boxes afterwards.
        m_engine = std::make_unique<StowboxImpl>();
        m_engine->init(m_folder.path());
        if (registerAdapters) registerAll();
    }
    // Once per engine: a second call would be refused because the ids are taken. restart() already
    // makes the call unless told otherwise.
    void registerAll() {
        m_engine->registerAdapter<Bill>(std::make_shared<BillAdapter>());
        m_engine->registerAdapter<Point>(std::make_shared<PointAdapter>());
    }

    // Declared before the engine so that it is destroyed after it: the engine closes its boxes
    // while the folder still exists.
    TempFolder m_folder;
    std::unique_ptr<StowboxImpl> m_engine = std::make_unique<StowboxImpl>();
};

TEST_F(StowboxImplTest, NamesThatDifferOnlyInCaseNameTheSameBox) {
    Box<Value> products = m_engine->openBox<Value>("Products");
    EXPECT_EQ(products.name(), "products");
    EXPECT_TRUE(m_engine->isBoxOpen("PRODUCTS"));
    EXPECT_EQ(m_engine->box<Value>("pRoducts"), products);
    // Opening an open name again is the same box; a second open of its files would fail at the lock.
    EXPECT_EQ(m_engine->openBox<Value>("PRODUCTS"), products);
    EXPECT_EQ(m_engine->getBoxWithoutCheckInternal("Products"), products.impl());
    // The files carry the lower-cased name too, and the later opens added none.
    EXPECT_EQ(m_folder.fileNames(), (std::vector<std::string>{"products.lock", "products.stowbox"}));
}

TEST_F(StowboxImplTest, ALookUpOfAnotherKindOrValueTypeNamesTheOpenBoxsType) {
    registerAll();
    m_engine->openBox<Bill>("Bills");
    m_engine->openLazyBox<Value>("settings");
    struct Case {
        const char* name;
        std::function<void()> lookUp;
        const char* message;
    };
    // Each row differs from the open box in value type, in kind or in name. The second goes
    // through openBox, which finds the name open, skips the files and is refused by the same check
    // as a plain look-up.
    const Case cases[] = {
        {"untyped look-up of a typed box", [&] { m_engine->box<Value>("bills"); },
         "The box \"bills\" is already open and of type Box<Bill>."},
        {"open with another type", [&] { m_engine->openBox<Point>("BILLS"); },
         "The box \"bills\" is already open and of type Box<Bill>."},
        {"lazy look-up of a normal box", [&] { m_engine->lazyBox<Bill>("bills"); },
         "The box \"bills\" is already open and of type Box<Bill>."},
        {"normal look-up of a lazy box", [&] { m_engine->box<Value>("settings"); },
         "The box \"settings\" is already open and of type LazyBox<dynamic>."},
        {"no such box", [&] { m_engine->box<Value>("nope"); },
         "Box not found. Did you forget to call Stowbox.openBox()?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf(c.lookUp), c.message);
    }
    // A refused look-up leaves the open box as it was.
    EXPECT_TRUE(m_engine->isBoxOpen("bills"));
}

TEST_F(StowboxImplTest, AnOpenThatFailsLeavesNothingOpenAndReleasesTheFiles) {
    registerAll();
    // Point's adapter is stored under 37, its app id 5 + 32, which is the number the message below
    // gives.
    m_engine->openBox<Value>("settings").put("p", std::make_shared<Point>(1, "a", ValueList{}));
    // The new engine knows the built-in adapters only, so loading the Point must fail.
    restart(/*registerAdapters=*/false);
    EXPECT_EQ(messageOf([&] { m_engine->openBox<Value>("settings"); }),
              "Cannot read, unknown typeId: 37. Did you forget to register an adapter?");
    EXPECT_FALSE(m_engine->isBoxOpen("settings"));
    EXPECT_EQ(m_engine->getBoxWithoutCheckInternal("settings"), nullptr);
    // The lock was let go, so the box opens once its adapter is there.
    registerAll();
    EXPECT_EQ(m_engine->openBox<Value>("settings").length(), 1u);
}

TEST_F(StowboxImplTest, OpeningBeforeInitFailsAndLeavesNothingOpen) {
    // A second engine, because the fixture's has been given its folder already.
    StowboxImpl engine;
    EXPECT_EQ(messageOf([&] { engine.openBox<Value>("settings"); }),
              "You need to initialize Stowbox or provide a path to store the box.");
    EXPECT_FALSE(engine.isBoxOpen("settings"));
}

TEST_F(StowboxImplTest, AClosedBoxIsForgottenAndOpeningItAgainReadsItsFile) {
    Box<Value> settings = m_engine->openBox<Value>("settings");
    // One text key and one integer key, so both kinds go through the file.
    settings.putAll({{"theme", "dark"}, {Key(7), 7.5}});
    settings.close();
    EXPECT_FALSE(m_engine->isBoxOpen("settings"));
    Box<Value> again = m_engine->openBox<Value>("Settings");
    // The old handle stays with its closed box, while the reopening built a new one.
    EXPECT_NE(again, settings);
    EXPECT_EQ(again.get("theme"), Value("dark"));
    EXPECT_EQ(again.get(Key(7)), Value(7.5));
}

TEST_F(StowboxImplTest, DeleteBoxFromDiskRemovesTheFilesOfOpenAndClosedBoxes) {
    m_engine->openBox<Value>("open").put("a", 1);
    m_engine->openBox<Value>("closed").put("a", 1);
    m_engine->box<Value>("closed").close();
    // The first delete goes through the open box, the second through the backend manager, as that
    // box is no longer in the map.
    m_engine->deleteBoxFromDisk("OPEN");
    m_engine->deleteBoxFromDisk("closed");
    EXPECT_FALSE(m_engine->isBoxOpen("open"));
    // The lock files must be gone as well, not just the data.
    EXPECT_TRUE(m_folder.fileNames().empty());
    // Opening the deleted name starts an empty box instead of bringing "a" back.
    EXPECT_TRUE(m_engine->openBox<Value>("open").isEmpty());
}

TEST_F(StowboxImplTest, RecordsAndStoredObjectsComeBackAfterARestart) {
    registerAll();
    Box<Bill> bills = m_engine->openBox<Bill>("bills");
    auto bill = std::make_shared<Bill>("B-1", 45.0);
    bills.putAll({{"b1", bill}, {"b2", std::make_shared<Bill>("B-2", 12.5)}});
    // The box holds this same object, so the change is made in place and save() writes it under
    // the key it was put with.
    bill->total = 50.0;
    bill->save();
    bills.deleteKey("b2");
    restart();

    Box<Bill> reopened = m_engine->openBox<Bill>("bills");
    EXPECT_EQ(reopened.keys(), std::vector<Key>{"b1"});
    const std::shared_ptr<Bill> read = reopened.get("b1");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->number, "B-1");
    EXPECT_EQ(read->total, 50.0);
    EXPECT_EQ(read->key(), Key("b1")) << "a loaded record is attached to its box";
    // One entry is b1's first frame, replaced by the save, and the other is b2's, ended by its
    // deletion.
    EXPECT_EQ(reopened.impl()->keystore().deletedEntries(), 2u);
}

TEST_F(StowboxImplTest, OverwritesCompactTheFileOnceTheyPassTheRuleAndTheValuesStay) {
    Box<Value> settings = m_engine->openBox<Value>("settings");
    settings.put("keep", "kept");
    // 62 puts: the first adds the key and the other 61 each supersede a frame.
    for (int i = 0; i <= 61; ++i) settings.put("counter", i);
    // 61 superseded frames over 2 live keys: the 62nd put compacted the file to the two frames.
    EXPECT_EQ(settings.impl()->keystore().deletedEntries(), 0u);
    // Measured before the next put, so it is the size of the two frames that compaction kept.
    const std::size_t compacted = TempFolder::readBytes(m_folder.file("settings.stowbox")).size();
    settings.put("after", true);
    settings.close();

    Box<Value> reopened = m_engine->openBox<Value>("settings");
    EXPECT_EQ(reopened.get("counter"), Value(61));
    EXPECT_EQ(reopened.get("keep"), Value("kept"));
    EXPECT_EQ(reopened.get("after"), Value(true));
    // Counted afresh from the file: the three frames in it (keep, counter, after) are all live.
    EXPECT_EQ(reopened.impl()->keystore().deletedEntries(), 0u);
    // Without compaction the seven letters of "counter" would alone take 62 * 7 = 434 bytes.
    EXPECT_LT(compacted, 100u);
}

TEST_F(StowboxImplTest, ALazyBoxReadsAndWritesTheSameFileAsANormalOne) {
    registerAll();
    m_engine->openBox<Value>("settings")
        .putAll({{"a", 1}, {"p", std::make_shared<Point>(3, "x", ValueList{})}});
    // Needed before the lazy open, which would be refused while a normal box of that name is open.
    m_engine->box<Value>("settings").close();

    LazyBox<Value> lazy = m_engine->openLazyBox<Value>("settings");
    EXPECT_EQ(lazy.get("a"), Value(1));
    // Compared with a newly made Point, so this holds by content and not by identity.
    EXPECT_EQ(lazy.get("p"), Value(std::make_shared<Point>(3, "x", ValueList{})));
    EXPECT_EQ(lazy.get("absent"), std::nullopt);
    // One overwrite and one new key; the normal open below has to see both.
    lazy.put("a", 2);
    lazy.put("b", "new");
    EXPECT_EQ(lazy.get("a"), Value(2));
    lazy.close();

    Box<Value> normal = m_engine->openBox<Value>("settings");
    // Keys come in sorted order, not in the order written: "b" was put last.
    EXPECT_EQ(normal.keys(), (std::vector<Key>{"a", "b", "p"}));
    EXPECT_EQ(normal.get("b"), Value("new"));
}

TEST_F(StowboxImplTest, AnObjectListReadFromAFileResolvesAgainstTheOpenBox) {
    registerAll();
    Box<Bill> bills = m_engine->openBox<Bill>("bills");
    bills.putAll({{"b1", std::make_shared<Bill>("B-1")}, {"b2", std::make_shared<Bill>("B-2")}});
    // "gone" is a key that the bills box never had; it is stored in the list all the same.
    m_engine->openBox<Value>("settings")
        .put("recent", Value(std::make_shared<StowboxListImpl>(*m_engine, "bills",
                                                               std::vector<Key>{"b2", "gone", "b1"})));
    restart();

    Box<Value> settings = m_engine->openBox<Value>("settings");
    const StowboxListPtr list = settings.get("recent")->as<StowboxListPtr>();
    // Reading the list does not need the bills box, but using it does, since only then are its
    // keys looked up.
    EXPECT_EQ(messageOf([&] { list->size(); }),
              "To use this list, you have to open the box \"bills\" first.");
    Box<Bill> reopened = m_engine->openBox<Bill>("bills");
    // The same list object works once the box is open. Of its three keys "gone" is left out, and
    // the other two keep the list's order, b2 before b1.
    ASSERT_EQ(list->size(), 2u);
    // Pointers are compared: the list hands out the box's own objects, not copies.
    EXPECT_EQ((*list)[0], reopened.get("b2"));
    EXPECT_EQ((*list)[1], reopened.get("b1"));
}

TEST_F(StowboxImplTest, AnEncipheredBoxOpensOnlyUnderItsKey) {
    std::array<std::uint8_t, 32> key{};
    key[0] = 1;
    auto cipher = std::make_shared<StowboxAesCipher>(key);
    m_engine->openBox<Value>("bills", cipher).put("b1", Value("total 250.0"));
    restart();
    // The two keys differ in their first byte only.
    key[0] = 2;
    EXPECT_THROW(m_engine->openBox<Value>("bills", std::make_shared<StowboxAesCipher>(key)), StowboxError);
    EXPECT_FALSE(m_engine->isBoxOpen("bills"));
    // The refused open changed nothing in the file and released its lock, so the first key still
    // reads the value.
    EXPECT_EQ(m_engine->openBox<Value>("bills", cipher).get("b1"), Value("total 250.0"));
}

TEST_F(StowboxImplTest, ASecondEngineOverTheSameFolderIsRefusedTheLockUntilTheFirstCloses) {
    auto box = m_engine->openBox<Value>("shop");
    // Has its own map of open boxes, so it does not find "shop" there and goes on to the files.
    StowboxImpl second;
    second.init(m_folder.path());
    // Caught by hand rather than with EXPECT_THROW, so that the text can be checked along with the
    // type.
    try {
        second.openBox<Value>("shop");
        FAIL() << "the second open was not refused";
    } catch (const StowboxLockError& error) {
        EXPECT_NE(std::string(error.what()).find("lock failed"), std::string::npos);
    }
    EXPECT_FALSE(second.isBoxOpen("shop"));
    box.close();
    // The lock went with the first box's close, although the first engine itself still exists.
    EXPECT_NO_THROW(second.openBox<Value>("shop"));
}

}  // namespace
}  // namespace stowbox
