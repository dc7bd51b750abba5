// The form's barcode look-up on fake time against the test server: the quiet wait, stale answers
// dropped, the busy state, the switch, and what a hit fills into the form.
#include "core/catalog/open_food_facts_lookup.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/catalog/open_food_facts_fill.h"
#include "core/catalog/open_food_facts_settings.h"
#include "core/media/picture_slot.h"
#include "core/media/product_image_helper.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/picture_files.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using test::ScriptedReply;

// Thirteen digits, well past the limit below which digits count as still being typed.
const char* kCode = "8901234567890";

// Drives the look-up with two kinds of time. The quiet wait runs on the fake timers and passes
// only through advance(), while the server's answers arrive through the real event loop and need
// qWaitFor. The callbacks write what happens into m_events, so a test can compare the whole
// sequence, including what must not appear in it.
class OpenFoodFactsLookupTest : public ::testing::Test {
protected:
    OpenFoodFactsLookupTest() {
        m_server.on("GET", "/food/api/v2/product/" + QString(kCode),
                    ScriptedReply::json(200, {{"status", 1}, {"product", {{"product_name", "Tata Tea"}}}}));
    }

    OpenFoodFactsApi api() {
        return OpenFoodFactsApi({.sites = {{"Open Food Facts", QUrl(m_server.url().toString() + "/food")}},
                                 .userAgent = "test",
                                 .timers = &m_timers});
    }
    OpenFoodFactsLookup::Callbacks recording() {
        return {.wanted = [this] { return m_wanted; },
                .busy = [this](bool busy) { m_events << (busy ? "busy" : "idle"); },
                .onHit = [this](const OpenFoodFactsHit& hit) -> QCoro::Task<> {
                    m_events << "hit " + hit.name;
                    co_return;
                },
                .onMiss =
                    [this](OpenFoodFactsMiss miss) {
                        // Only the unsupported reason gets its own word; each other reason is
                        // logged as "miss".
                        m_events << (miss == OpenFoodFactsMiss::unsupported ? "unsupported" : "miss");
                    }};
    }
    bool settle() {
        // A lone "idle" does not count as settled, because onBarcode logs one by itself when it
        // clears the busy state without a look-up.
        return QTest::qWaitFor([this] { return m_events.endsWith("idle") && m_events.size() > 1; });
    }
    // Counts requests to any path, so zero shows that nothing at all was asked of the server.
    int productRequests() const { return static_cast<int>(m_server.requests().size()); }

    test::TempStowbox m_stowbox;
    OpenFoodFactsSettings m_settings{m_stowbox.box("settings")};
    test::FakeBackOffice m_server;
    test::FakeTimerSource m_timers;
    // Declared after the server, the timers and the settings because api() reads the first two
    // while this member is being built, and the look-up keeps references to the settings and the
    // timers.
    OpenFoodFactsLookup m_lookup{api(), m_settings, m_timers};
    bool m_wanted = true;
    QStringList m_events;
};

// The first barcode would fire 400 ms after its change, but the second change at 300 ms restarts
// the wait. At 699 ms in all nothing has happened yet, and one more millisecond starts the single
// look-up. The blank after the second barcode is trimmed, as the requested path shows.
TEST_F(OpenFoodFactsLookupTest, ARetailBarcodeIsLookedUpOnceTheUserPausesForItsLastValue) {
    m_lookup.onBarcode("890123456789", recording());
    m_timers.advance(300);
    m_lookup.onBarcode(QString(kCode) + " ", recording());
    m_timers.advance(399);
    EXPECT_TRUE(m_events.isEmpty());
    m_timers.advance(1);

    ASSERT_TRUE(settle());
    EXPECT_EQ(m_events, (QStringList{"busy", "hit Tata Tea", "idle"}));
    EXPECT_EQ(productRequests(), 1);
    EXPECT_EQ(m_server.requests().front().path, "/food/api/v2/product/" + QString(kCode));
}

// Holding the first reply keeps its look-up in flight while the barcode changes. The log then has
// two "busy" entries but one "idle": the overtaken look-up reports neither its hit nor the end of
// its busy state.
TEST_F(OpenFoodFactsLookupTest, AnAnswerToABarcodeThatChangedMeanwhileIsDropped) {
    ScriptedReply held = ScriptedReply::json(200, {{"status", 1}, {"product", {{"product_name", "Old"}}}});
    held.held = true;
    m_server.on("GET", "/food/api/v2/product/12345678", held);
    m_lookup.onBarcode("12345678", recording());
    m_timers.advance(400);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.heldCount() == 1; }));

    m_lookup.onBarcode(kCode, recording());
    // Released only after the second onBarcode, so the old answer meets a generation that has
    // already moved on.
    m_server.releaseHeld();
    m_timers.advance(400);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_events.contains("hit Tata Tea"); }));
    EXPECT_EQ(m_events, (QStringList{"busy", "busy", "hit Tata Tea", "idle"}));
}

// Four digits start no timer, so even 1000 ms add nothing to the first "idle". For "tea" the
// "idle" comes at once and "unsupported" only after the full 400 ms.
TEST_F(OpenFoodFactsLookupTest, ShortDigitsWaitQuietlyAndOtherTextIsUnsupportedAfterThePause) {
    m_lookup.onBarcode("8901", recording());
    m_timers.advance(1'000);
    EXPECT_EQ(m_events, QStringList{"idle"});

    m_events.clear();
    m_lookup.onBarcode("tea", recording());
    EXPECT_EQ(m_events, QStringList{"idle"});
    m_timers.advance(400);
    EXPECT_EQ(m_events, (QStringList{"idle", "unsupported"}));
    EXPECT_EQ(productRequests(), 0);
}

// Goes through the separate reasons for staying quiet: the switch in onBarcode, the wanted()
// question when the timer fires, a blank text, and dispose during the wait.
TEST_F(OpenFoodFactsLookupTest, NothingIsLookedUpWhenSwitchedOffUnwantedOrDisposed) {
    EXPECT_TRUE(m_settings.enabled());
    m_settings.setEnabled(false);
    m_lookup.onBarcode(kCode, recording());
    m_timers.advance(1'000);
    EXPECT_EQ(m_events, QStringList{"idle"});
    m_settings.setEnabled(true);

    m_events.clear();
    m_wanted = false;  // the user typed a name meanwhile
    m_lookup.onBarcode(kCode, recording());
    m_timers.advance(1'000);
    m_wanted = true;
    m_lookup.onBarcode("  ", recording());
    m_lookup.onBarcode(kCode, recording());
    m_lookup.dispose();
    m_timers.advance(1'000);
    // This one "idle" comes from the blank text; the unwanted and the disposed look-ups end
    // without calling busy.
    EXPECT_EQ(m_events, QStringList{"idle"});
    EXPECT_EQ(productRequests(), 0);
}

// The inner scope destroys the look-up while its reply is held. The coroutine shares ownership of
// State, so it can still read the generation that the destructor moved on, and it stops after its
// first "busy".
TEST_F(OpenFoodFactsLookupTest, ALookupRunningWhenTheFormClosesCallsNothing) {
    ScriptedReply held = ScriptedReply::json(200, {{"status", 1}, {"product", {{"product_name", "Late"}}}});
    held.held = true;
    m_server.on("GET", "/food/api/v2/product/" + QString(kCode), held);
    {
        OpenFoodFactsLookup form(api(), m_settings, m_timers);
        form.onBarcode(kCode, recording());
        m_timers.advance(400);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.heldCount() == 1; }));
    }
    m_server.releaseHeld();
    // The request's deadline goes with its answer; the look-up has seen the answer by then.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_timers.pendingCount() == 0; }));
    EXPECT_EQ(m_events, QStringList{"busy"});
}

TEST_F(OpenFoodFactsLookupTest, AFailingHitHandlerStillEndsTheBusyState) {
    OpenFoodFactsLookup::Callbacks callbacks = recording();
    callbacks.onHit = [](const OpenFoodFactsHit&) -> QCoro::Task<> {
        // Thrown inside a coroutine, the error is kept in the returned task and comes out where
        // run awaits it, within its try block.
        throw std::runtime_error("disk full");
        // Never reached, but without it the lambda would be no coroutine and would throw straight
        // from the call.
        co_return;
    };
    m_lookup.onBarcode(kCode, callbacks);
    m_timers.advance(400);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_events, (QStringList{"busy", "idle"}));
}

// The stored 0 is a number, so it reads as on rather than as false. Switching off then replaces it
// with a real boolean.
TEST(OpenFoodFactsSettings, AnythingButABooleanReadsAsOn) {
    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    OpenFoodFactsSettings lookup(settings);
    settings.put("open_food_facts_lookup_v1", stowbox::Value(0));
    EXPECT_TRUE(lookup.enabled());
    lookup.setEnabled(false);
    EXPECT_FALSE(lookup.enabled());
    EXPECT_EQ(settings.get("open_food_facts_lookup_v1"), stowbox::Value(false));
}

class FillFromOpenFoodFactsTest : public ::testing::Test {
protected:
    // Declared before the slot, so the folders are set up first and go last.
    test::TempPictureFolders m_folders;
    QLineEdit m_name;
    PictureSlot m_photo;
};

TEST_F(FillFromOpenFoodFactsTest, TheSavedPhotoStaysUntilTheFormsSaveCommits) {
    // Two value() calls: the outer one unwraps the error result, the inner one the optional path.
    const QString saved = ProductImageHelper::saveBytes(test::pictureBytes({40, 40})).value().value();
    // Makes the stored file the photo of the saved product, which the slot must keep until commit.
    m_photo.reset(saved);
    m_name.setText("  Tata Tea ");
    const OpenFoodFactsHit hit{"Tata Tea", test::pictureBytes({64, 32}, "png"), "Open Food Facts"};

    const std::expected<OpenFoodFactsFill, Failure> fill =
        fillFromOpenFoodFacts(true, true, hit, m_photo, m_name);

    ASSERT_TRUE(fill.has_value()) << fill.error().message.toStdString();
    EXPECT_TRUE(fill->filledImage);
    EXPECT_FALSE(fill->filledName);  // the same name, but for blanks
    EXPECT_NE(fill->imagePath, saved);
    EXPECT_EQ(m_photo.path(), fill->imagePath);
    EXPECT_TRUE(QFileInfo::exists(fill->imagePath));
    EXPECT_TRUE(QFileInfo::exists(saved)) << "deleted before the product was saved";

    m_photo.commit();  // the form saved the product with the new photo
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_TRUE(QFileInfo::exists(fill->imagePath));
}

// The counterpart to a commit: discard brings the slot back to the saved path and deletes the
// fetched file, so here it is the new picture that goes.
TEST_F(FillFromOpenFoodFactsTest, AFormLeftUnsavedKeepsItsPhotoAndLosesTheFetchedOne) {
    const QString saved = ProductImageHelper::saveBytes(test::pictureBytes({40, 40})).value().value();
    m_photo.reset(saved);
    const OpenFoodFactsFill fill =
        fillFromOpenFoodFacts(true, true, {"Tata Tea", test::pictureBytes({64, 32}), "x"}, m_photo, m_name)
            .value();
    EXPECT_TRUE(fill.filledName);
    EXPECT_EQ(m_name.text(), "Tata Tea");

    m_photo.discard();
    EXPECT_EQ(m_photo.path(), saved);
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_FALSE(QFileInfo::exists(fill.imagePath));
}

// Covers both ways to fill nothing. First the hit has a name and a photo but the form allows
// neither; then the form allows both but the hit has neither to give.
TEST_F(FillFromOpenFoodFactsTest, WhatTheFormDoesNotAllowStaysAsItIs) {
    m_photo.reset("");
    m_name.setText("Own name");
    const OpenFoodFactsHit hit{"Tata Tea", test::pictureBytes({8, 8}), "x"};
    EXPECT_EQ(fillFromOpenFoodFacts(false, false, hit, m_photo, m_name).value(),
              (OpenFoodFactsFill{false, false, ""}));
    EXPECT_EQ(m_name.text(), "Own name");
    const OpenFoodFactsHit nameless{"", std::nullopt, "x"};
    EXPECT_EQ(fillFromOpenFoodFacts(true, true, nameless, m_photo, m_name).value(),
              (OpenFoodFactsFill{false, false, ""}));
}

}  // namespace
}  // namespace morvane
