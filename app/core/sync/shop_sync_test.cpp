// The server's shop map merged into the shop record: key fallbacks, the stamp rule, the name from
// the session, the pictures and their paths, and maps that are refused whole.
#include "core/sync/shop_sync.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/media/picture_folders.h"
#include "core/sync/sync_media_helper.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/shop/data/shop_model.h"
#include "tests/support/fake_clock.h"
#include "tests/support/picture_files.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// Runs ShopSync against real boxes in a temporary database, with temporary picture folders and a
// clock set by hand. Every test starts signed in to the shop "Chai Point", which is the name
// applyMap and seedFromSession fall back on.
class ShopSyncTest : public ::testing::Test {
protected:
    ShopSyncTest() { signInWithShop(QStringLiteral("Chai Point")); }

    static void signInWithShop(const QString& shopName) {
        AuthUser user = test::TempShopDatabase::owner();
        user.shopName = shopName;
        test::TempShopDatabase::signIn(user);
    }
    static void store(const Shop& shop) {
        StowboxDatabase::shopBox().put("shop_details",
                                       std::make_shared<ShopModel>(ShopModel::fromEntity(shop)));
    }
    // Gives a plain Shop by value, so tests compare the fields and not the shared pointers; none
    // means that no record exists.
    static std::optional<Shop> stored() {
        const std::shared_ptr<ShopModel> shop = StowboxDatabase::shopBox().get("shop_details");
        return shop ? std::optional<Shop>(Shop(*shop)) : std::nullopt;
    }
    // The queue keeps an entry under entity and id joined by a bar.
    bool shopQueued() const { return StowboxDatabase::syncQueueBox().get("shop|main").has_value(); }
    std::int64_t shopStamp() const {
        return m_meta.updatedAt(QStringLiteral("shop"), QStringLiteral("main"));
    }
    static QString shopPicture(const QString& name) {
        return PictureFolders::path(PictureFolder::shopImages) + QLatin1Char('/') + name;
    }
    // A map written as JSON text, "$PNG" standing for the base64 text of a small PNG picture.
    Json map(std::string text) const {
        // The search starts over after each replacement and still ends, because base64 text never
        // contains a "$".
        for (std::size_t at = text.find("$PNG"); at != std::string::npos; at = text.find("$PNG"))
            text.replace(at, 4, m_png.toBase64().toStdString());
        return Json::parse(text);
    }

    // Members are built in this order: the database has to come first, since the queue and the
    // meta below take their boxes in their initializers.
    test::TempShopDatabase m_database;
    test::TempPictureFolders m_pictures;
    test::FakeClock m_clock;
    SyncQueue m_queue{StowboxDatabase::syncQueueBox(), m_clock};
    SyncMeta m_meta{StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
                    StowboxDatabase::stockStampsBox(), m_queue, m_clock};
    // At 8 by 8 pixels this differs from the 4 by 4 picture used as the shop's own, so the bytes
    // tell which of them a file holds.
    QByteArray m_png = test::pictureBytes({8, 8}, "png");
};

TEST_F(ShopSyncTest, FieldsAreReadCamelCaseFirstAndTheStampIsTakenUnqueued) {
    // "addressLine1" comes in both spellings and the camelCase one wins; "addressLine2" is null
    // and gives way to "address_line2". The fraction in the stamp is cut off.
    ShopSync::applyMap(map(R"({
        "name": "Chai Corner", "addressLine1": "MG Road", "address_line1": "ignored",
        "addressLine2": null, "address_line2": "Pune", "phone_number": "9876543210", "upiId": "chai@upi",
        "footer_text": "Thank you", "gstNumber": "27AAAPL1234C1Z5", "invoice_prefix": "CC",
        "updated_at_ms": 1700000000500.7})"),
                       false, m_meta);

    Shop expected;
    expected.name = "Chai Corner";
    expected.addressLine1 = "MG Road";
    expected.addressLine2 = "Pune";
    expected.phoneNumber = "9876543210";
    expected.upiId = "chai@upi";
    expected.footerText = "Thank you";
    expected.gstNumber = "27AAAPL1234C1Z5";
    expected.invoicePrefix = "CC";
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(shopStamp(), 1'700'000'000'500);
    // Taking the server's copy is no change made here, so it must not be queued for a push.
    EXPECT_FALSE(shopQueued());
}

TEST_F(ShopSyncTest, AnOlderMapChangesNothingUnlessForced) {
    struct Case {
        const char* name;
        const char* map;
        bool force;
        bool applied;
        std::int64_t stamp;
    };
    const std::int64_t local = 1'700'000'000'000;
    // The first two rows lie one millisecond apart on either side of the rule: 1699999999999 is
    // older than the local stamp and ignored, 1700000000000 equals it and is taken. Forcing takes
    // the older map too and moves the stamp backwards.
    const Case cases[] = {
        {"older", R"({"name": "New", "updated_at_ms": 1699999999999})", false, false, local},
        {"as old", R"({"name": "New", "updated_at_ms": 1700000000000})", false, true, local},
        {"older, forced", R"({"name": "New", "updated_at_ms": 1699999999999})", true, true,
         1'699'999'999'999},
        {"forced without a stamp", R"({"name": "New"})", true, true, 1'700'000'009'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop old;
        old.name = "Old";
        store(old);
        // With the change stamped unqueued and the last push at the same moment, nothing counts as
        // unsent, so the stamps alone decide the unforced rows.
        m_meta.touchShop({.atMs = local, .enqueue = false});
        m_meta.setLastPushMs(local);  // the server has taken it
        // Later than every stamp in the table, so a result of 1700000009000 can only have come
        // from the clock.
        m_clock.setNowMs(1'700'000'009'000);

        ShopSync::applyMap(map(c.map), c.force, m_meta);
        EXPECT_EQ(stored()->name, c.applied ? "New" : "Old");
        EXPECT_EQ(shopStamp(), c.stamp);
    }
}

TEST_F(ShopSyncTest, ABlankNameTakesTheSignedInShopName) {
    ShopSync::applyMap(map(R"({"name": "  "})"), true, m_meta);
    EXPECT_EQ(stored()->name, "Chai Point");

    // A session name of blanks is trimmed to nothing and cannot replace the map's name, which is
    // then stored just as it came.
    signInWithShop(QStringLiteral(" "));
    ShopSync::applyMap(map(R"({"name": "  "})"), true, m_meta);
    EXPECT_EQ(stored()->name, "  ");
}

TEST_F(ShopSyncTest, PicturesAreWrittenInTheShopFolderAndTheirPathsSettled) {
    struct Case {
        const char* name;
        const char* map;
        bool ownFileStanding;
        QString expected;  // a file name in the shop folder; "own" for the stored logo, "" for none
    };
    // An extension loses its dot and capitals, so ".PNG" gives logo.png; a missing one, or one
    // with path parts, gives way to jpg. Data that cannot be decoded counts as no data and keeps
    // the own logo. A blank path keeps the own logo even though new data came with it, and a clear
    // key beats the data too.
    const Case cases[] = {
        {"new data, a path", R"({"logo_b64": "$PNG", "logo_ext": ".PNG", "logoPath": "/elsewhere/l.png"})",
         true, "logo.png"},
        {"new data, no extension", R"({"logoB64": "$PNG"})", true, "logo.jpg"},
        {"an extension that steers", R"({"logo_b64": "$PNG", "logo_ext": "/../../etc/x"})", true, "logo.jpg"},
        {"no data", R"({"logoPath": "/elsewhere/l.png"})", true, "own"},
        {"data that is no base64", R"({"logo_b64": "**not base64**"})", true, "own"},
        {"cleared, data sent too", R"({"logo_cleared": true, "logo_b64": "$PNG"})", true, ""},
        {"cleared as text", R"({"logoCleared": "1"})", true, ""},
        {"blank path, own file standing", R"({"logoPath": "", "logo_b64": "$PNG"})", true, "own"},
        {"null path, own file gone", R"({"logo_path": null})", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, files of earlier rows would remain: mine.jpg would still stand in the row
        // that needs it gone.
        QDir(PictureFolders::path(PictureFolder::shopImages)).removeRecursively();
        const QString own = c.ownFileStanding
                                ? m_pictures.write("shop_images/mine.jpg", test::pictureBytes({4, 4}))
                                : shopPicture("mine.jpg");
        Shop shop;
        shop.logoPath = own;
        store(shop);

        // Forced, so that the stamp left by the row before cannot hold this map back.
        ShopSync::applyMap(map(c.map), true, m_meta);
        const QString expected = c.expected == "own"    ? own
                                 : c.expected.isEmpty() ? QString()
                                                        : shopPicture(c.expected);
        EXPECT_EQ(stored()->logoPath, expected);
        // Only rows that expect a newly written picture get here; the file must hold the decoded
        // bytes exactly.
        if (expected.startsWith(shopPicture("logo"))) {
            QFile file(expected);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), m_png);
        }
    }
}

TEST_F(ShopSyncTest, ThePaymentQrPictureFollowsItsOwnKeys) {
    // The data comes under a snake_case key and its extension under a camelCase one, as each key
    // falls back on its own. The path "x" counts merely as not blank and is not stored.
    ShopSync::applyMap(map(R"({"qr_b64": "$PNG", "qrExt": "png", "qrImagePath": "x", "logo_cleared": true})"),
                       true, m_meta);
    EXPECT_EQ(stored()->payQrPath, shopPicture("qr.png"));
    EXPECT_EQ(stored()->logoPath, "");
}

TEST_F(ShopSyncTest, AMapWithAValueOfTheWrongKindIsRefusedWhole) {
    Shop old;
    old.name = "Old";
    store(old);
    // In the last row the logo data is good and only "qr_ext" is wrong. The missing logo.jpg below
    // proves that all keys are read before the first picture is written.
    for (const char* text : {R"([])", R"({"name": "New", "updated_at_ms": "soon"})", R"({"name": 5})",
                             R"({"name": "New", "gst_number": false})", R"({"name": "New", "logo_b64": 12})",
                             R"({"name": "New", "logo_b64": "$PNG", "qr_ext": ["png"]})"}) {
        SCOPED_TRACE(text);
        // Forcing lifts the stamp rule only; the checks on the kinds of values still apply.
        EXPECT_THROW(ShopSync::applyMap(map(text), true, m_meta), std::invalid_argument);
        EXPECT_EQ(stored(), old);
        EXPECT_FALSE(QFileInfo::exists(shopPicture("logo.jpg")));
    }
}

TEST_F(ShopSyncTest, SeedingFillsOnlyAMissingOrBlankName) {
    struct Case {
        const char* name;
        std::optional<Shop> before;
        QString sessionShop;
        std::optional<Shop> after;
        bool queued;
    };
    // The address shows that seeding replaces the name alone: `seeded` differs from `blank` in
    // nothing else.
    Shop blank;
    blank.addressLine1 = "MG Road";
    blank.name = " ";
    Shop seeded = blank;
    seeded.name = "Chai Point";
    Shop fresh;
    fresh.name = "Chai Point";
    Shop named;
    named.name = "Tea Hub";
    // The session name with blanks around it is stored trimmed. In the last row there is no name
    // to give, so no empty record may appear.
    const Case cases[] = {
        {"no shop", std::nullopt, " Chai Point ", fresh, true},
        {"a blank name", blank, "Chai Point", seeded, true},
        {"a named shop", named, "Chai Point", named, false},
        {"no shop name signed in", std::nullopt, "  ", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StowboxDatabase::shopBox().clear();
        // An entry queued by an earlier row would otherwise make a row that expects none fail.
        m_queue.clear();
        if (c.before) store(*c.before);
        signInWithShop(c.sessionShop);

        ShopSync::seedFromSession(m_meta);
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(shopQueued(), c.queued);
    }
}

}  // namespace
}  // namespace morvane
