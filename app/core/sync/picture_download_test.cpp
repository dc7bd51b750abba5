// Product pictures fetched after a pull: what is taken and stored, what is refused, where the
// session token may go, and the pulled bills' lines pointed at their product's picture when it comes.
#include "core/sync/picture_download.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <memory>

#include "core/data/stowbox_database.h"
#include "core/media/picture_folders.h"
#include "core/sync/bill_picture_waits.h"
#include "core/sync/bill_pull.h"
#include "features/order/data/bill_model.h"
#include "tests/support/picture_files.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_test_shop.h"

namespace morvane {
namespace {

using test::ScriptedReply;

class PictureDownloadTest : public ::testing::Test {
protected:
    PictureDownloadTest() { shop.storeProduct({.id = "p1", .name = "Tea"}, 100); }

    bool download(const QString& id, const QString& url = {}, std::int64_t version = 0) {
        return test::finish(m_download.downloadProductImage("token-1", id, url, version));
    }
    std::optional<QString> photoOf(const char* id) const { return shop.product(id)->imagePath; }

    test::SyncTestShop shop;
    std::vector<PendingProductImage> m_pending;
    int m_notices = 0;
    PictureDownload m_download{shop.meta, {}, m_pending, [this] { ++m_notices; }};
};

TEST_F(PictureDownloadTest, APictureIsStoredForItsProductWithoutStampingIt) {
    const QByteArray jpeg = test::pictureBytes({5, 5});
    shop.server.on("GET", "/api/sync_image", ScriptedReply{200, jpeg, {{"Content-Type", "image/jpeg"}}});
    EXPECT_TRUE(download("p1", {}, 3));
    const test::RecordedRequest request = *shop.server.lastRequestTo("/api/sync_image");
    EXPECT_EQ(request.query.toString(), "type=product&id=p1");
    EXPECT_EQ(request.header("X-Api-Token"), "token-1");
    ASSERT_TRUE(photoOf("p1"));
    EXPECT_TRUE(QFileInfo(*photoOf("p1")).fileName().startsWith("p1."));
    EXPECT_EQ(shop.meta.updatedAt("product", "p1"), 100);
    EXPECT_EQ(shop.meta.imageVersion("p1"), 3);
}

TEST_F(PictureDownloadTest, RefusedEmptyAndOversizedAnswersStoreNothing) {
    const struct {
        const char* name;
        ScriptedReply reply;
    } cases[] = {
        {"not found", ScriptedReply::json(404, {{"ok", false}})},
        {"empty", ScriptedReply::text(200, {})},
        {"oversized", ScriptedReply::text(200, QByteArray(PictureDownload::kMaxPictureBytes + 1, 'x'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shop.server.on("GET", "/api/sync_image", c.reply);
        EXPECT_FALSE(download("p1"));
        EXPECT_EQ(photoOf("p1"), std::nullopt);
    }
    EXPECT_FALSE(download(""));
}

TEST_F(PictureDownloadTest, AHostileIdNeverNamesAFileOutsideThePictureFolder) {
    shop.server.on("GET", "/api/sync_image", ScriptedReply::text(200, test::pictureBytes({5, 5})));
    const QString hostile = QStringLiteral("../../evil");
    shop.storeProduct({.id = hostile, .name = "Evil"}, 100);
    EXPECT_TRUE(download(hostile));
    const QFileInfo file(*shop.product(hostile)->imagePath);
    EXPECT_EQ(file.absolutePath(), QFileInfo(PictureFolders::path(PictureFolder::productImages)).canonicalFilePath());
    EXPECT_FALSE(file.fileName().contains(QLatin1String("..")));
}

TEST_F(PictureDownloadTest, AddressesResolveBelowTheServerAndTheTokenStaysWithIt) {
    shop.server.on("GET", "/api/media/p1.jpg", ScriptedReply::text(200, test::pictureBytes({5, 5})));
    for (const QString& address : {QStringLiteral("/media/p1.jpg"), QStringLiteral("media/p1.jpg"),
                                   shop.server.url().toString() + QStringLiteral("/api/media/p1.jpg")}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_TRUE(download("p1", address));
        EXPECT_EQ(shop.server.lastRequestTo("/api/media/p1.jpg")->header("Authorization"), "Bearer token-1");
    }
    // Another server gets no token; one in the clear is not asked at all.
    const int before = shop.server.requests().size();
    EXPECT_FALSE(download("p1", QStringLiteral("http://203.0.113.9/p1.jpg")));
    EXPECT_FALSE(download("p1", QStringLiteral("http://user:secret@127.0.0.1:1/p1.jpg")));
    EXPECT_EQ(shop.server.requests().size(), before);
}

TEST_F(PictureDownloadTest, MissingPicturesAreFetchedOnceAndPulledBillsTakeThemWhenTheyCome) {
    const QString here = shop.pictures.write("product_images/p2.jpg", test::pictureBytes({4, 4}));
    shop.storeProduct({.id = "p2", .name = "Sugar", .imagePath = here}, 100);
    shop.storeProduct({.id = "p3", .name = "Salt", .imagePath = shop.pictures.path("product_images/gone.jpg")}, 100);
    const auto line = [](const char* productId, const QString& imagePath) {
        return SyncJson{{"product_id", productId}, {"name", productId}, {"image_path", imagePath.toStdString()}};
    };
    // Sugar's picture is here as the bill comes, so it takes it; salt's is still to come.
    applyPulledBills(SyncJson::array({SyncJson{{"id", "b1"},
                                               {"updated_at_ms", 200},
                                               {"items", SyncJson::array({line(" p2 ", "/elsewhere/lost.jpg"),
                                                                          line("p3", "/elsewhere/salt.jpg")})}}}),
                     shop.meta);
    EXPECT_EQ(StowboxDatabase::billBox().get(stowbox::Key("b1"))->items[0].imagePath, here);
    EXPECT_EQ(BillPictureWaits(StowboxDatabase::billPictureWaitsBox()).billsWaitingFor("p3"),
              std::vector<QString>{"b1"});

    int asked = 0;
    shop.server.on("GET", "/api/sync_image", [&asked](const test::RecordedRequest& request) {
        ++asked;
        return request.query.queryItemValue("id") == "p3" ? ScriptedReply::text(200, test::pictureBytes({4, 4}))
                                                          : ScriptedReply::json(404, {{"ok", false}});
    });
    // p1 has no picture but the server names it; p2's is here; p3's file is gone.
    test::finish(m_download.restoreMissing("token-1", SyncJson::array({"p1", " p1 ", "p2", "", "unknown"})));
    EXPECT_EQ(asked, 2);  // p1 and p3, each once
    ASSERT_TRUE(photoOf("p3"));
    EXPECT_TRUE(QFileInfo::exists(*photoOf("p3")));
    const std::shared_ptr<BillModel> repaired = StowboxDatabase::billBox().get(stowbox::Key("b1"));
    EXPECT_EQ(repaired->items[0].imagePath, here);
    EXPECT_EQ(repaired->items[1].imagePath, photoOf("p3"));
    EXPECT_TRUE(BillPictureWaits(StowboxDatabase::billPictureWaitsBox()).billsWaitingFor("p3").empty());
    EXPECT_EQ(m_notices, 1);

    // A complete device asks nothing.
    test::finish(m_download.restoreMissing("token-1", SyncJson::array({"p2", "p3"})));
    EXPECT_EQ(asked, 2);
}

TEST_F(PictureDownloadTest, AQueuedPictureRepairsOnlyTheBillsThatWaitedForIt) {
    const QString gone = shop.pictures.path("product_images/gone.jpg");
    shop.storeProduct({.id = "p3", .name = "Salt", .imagePath = gone}, 100);
    const SyncJson salt{{"product_id", "p3"}, {"name", "Salt"}};
    applyPulledBills(SyncJson::array({SyncJson{{"id", "pulled"}, {"updated_at_ms", 200}, {"items", SyncJson::array({salt})}}}),
                     shop.meta);
    // A bill of this counter whose picture was never there waits for nothing.
    auto local = std::make_shared<BillModel>();
    local->id = QStringLiteral("local");
    local->items = {BillLineItemModel{}};
    local->items[0].productId = QStringLiteral("p3");
    StowboxDatabase::billBox().put(stowbox::Key("local"), local);

    shop.server.on("GET", "/api/sync_image", ScriptedReply::text(200, test::pictureBytes({4, 4})));
    m_pending.push_back({.id = "p3", .url = {}, .imageVersion = 2});
    test::finish(m_download.downloadPending("token-1"));
    ASSERT_TRUE(photoOf("p3"));
    EXPECT_NE(*photoOf("p3"), gone);
    EXPECT_EQ(StowboxDatabase::billBox().get(stowbox::Key("pulled"))->items[0].imagePath, photoOf("p3"));
    EXPECT_EQ(StowboxDatabase::billBox().get(stowbox::Key("local"))->items[0].imagePath, std::nullopt);
    EXPECT_TRUE(BillPictureWaits(StowboxDatabase::billPictureWaitsBox()).billsWaitingFor("p3").empty());
}

TEST_F(PictureDownloadTest, DeferredPicturesWaitForASession) {
    shop.server.on("GET", "/api/sync_image", ScriptedReply::text(200, test::pictureBytes({4, 4})));
    m_download.defer(SyncJson::array({"p1"}));
    test::finish(m_download.flushDeferred(std::nullopt));
    EXPECT_EQ(photoOf("p1"), std::nullopt);
    test::finish(m_download.flushDeferred(QStringLiteral("token-1")));
    EXPECT_TRUE(photoOf("p1"));
}

}  // namespace
}  // namespace morvane
