// The demo server's label designs through the program's own clients: the sticker catalogue reads
// and imports into labels with their codes and picture, the admin's templates reach a counter's
// saved labels by the pull, and an edit of the designs' file is served after a restart.
#include "tests/support/demo_back_office/demo_label_templates.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "features/label_print/data/label_catalog_api.h"
#include "features/label_print/domain/epl_template_import.h"
#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_sync.h"
#include "tests/support/fake_clock.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_test_shop.h"

namespace morvane {
namespace {

using test::finish;

// Runs four demo server parts on one fake server with their files in one temporary folder. A
// restart drops the objects and keeps the folder, so whatever is still there afterwards came from
// disk. The client side in `shop` stays the same throughout.
class DemoLabelTemplatesTest : public ::testing::Test {
protected:
    DemoLabelTemplatesTest() { restart(); }

    // A new server process over the same files.
    void restart() {
        // The sync is handed the other three and the invoice numbers are handed the accounts, so
        // they go in the reverse order of their making. On the first call, from the constructor,
        // these do nothing.
        m_sync.reset();
        m_numbers.reset();
        m_labels.reset();
        m_accounts.reset();
        const auto quiet = [](const QString&) {};
        m_accounts = std::make_unique<demo::DemoShop>(stateFile(), quiet);
        m_numbers = std::make_unique<demo::DemoInvoiceNumbers>(stateFile(), *m_accounts);
        m_labels = std::make_unique<demo::DemoLabelTemplates>(stateFile(), quiet);
        m_sync = std::make_unique<demo::DemoSync>(m_folder.filePath("sync.json"), *m_accounts, *m_numbers, quiet);
        m_sync->sendLabelTemplates(*m_labels);
        // The designs' earlier handler points at an object that is gone by now, so the routes have
        // to be registered again before the next call.
        m_accounts->serveOn(shop.server);
        m_numbers->serveOn(shop.server);
        m_sync->serveOn(shop.server);
        m_labels->serveOn(shop.server);
    }
    QString stateFile() const { return m_folder.filePath(QStringLiteral("state.json")); }
    std::vector<CatalogSticker> catalogue() {
        return finish(LabelCatalogApi({.baseUrl = shop.server.url()}).load()).value();
    }

    // Members are destroyed from the last to the first: the sync goes before the parts it was
    // given, and the server in `shop` goes after them all.
    test::SyncTestShop shop;
    QTemporaryDir m_folder;
    std::unique_ptr<demo::DemoShop> m_accounts;
    std::unique_ptr<demo::DemoInvoiceNumbers> m_numbers;
    std::unique_ptr<demo::DemoLabelTemplates> m_labels;
    std::unique_ptr<demo::DemoSync> m_sync;
};

TEST_F(DemoLabelTemplatesTest, EveryStickerImportsWithItsOwnDesign) {
    const std::vector<CatalogSticker> stickers = catalogue();
    ASSERT_EQ(stickers.size(), 4u);
    // With some stickers premium and some not, the loop below reads both inverted and plain
    // designs.
    EXPECT_TRUE(std::ranges::any_of(stickers, &CatalogSticker::premium));
    EXPECT_FALSE(std::ranges::all_of(stickers, &CatalogSticker::premium));
    QList<LabelFieldKind> kinds;
    for (const CatalogSticker& sticker : stickers) {
        SCOPED_TRACE(sticker.name.toStdString());
        const LabelPrintTemplate label = EplTemplateImport::toTemplate(sticker, test::FakeClock());
        // An assertion that stops the test, since the next line reads the first field.
        ASSERT_FALSE(label.layout.fields.empty());
        EXPECT_NE(label.layout.fields[0].id, "title");  // the design was read, not left out
        for (const LabelField& field : label.layout.fields) kinds << field.kind;
    }
    // The kinds are pooled over the four stickers, as no single one has them all: the QR code is
    // only on "Pay by UPI" and the picture only on "Shelf sticker".
    for (LabelFieldKind kind : {LabelFieldKind::text, LabelFieldKind::barcode, LabelFieldKind::qr, LabelFieldKind::line,
                                LabelFieldKind::logo})
        EXPECT_TRUE(kinds.contains(kind)) << labelFieldKindName(kind).toStdString();
}

TEST_F(DemoLabelTemplatesTest, TheAdminsTemplatesReachTheCounterAndEditsSurviveARestart) {
    const LoginResult session =
        finish(AuthApi(HttpClient()).login(m_accounts->credentials().username, m_accounts->credentials().password));
    AuthSession::instance().save(session.token, session.user);
    // Pulling from 0 asks for everything, so the templates' fixed change stamp cannot fall before
    // the starting point.
    ASSERT_TRUE(finish(shop.exchange.pull(session.token, {.sinceMsOverride = 0})).ok);
    QStringList names;
    for (const LabelPrintTemplate& label : shop.syncStores.labelTemplates.load()) names << label.name;
    // This is the order in which the counter's store loads them; firstDesigns() lists the shelf
    // price first.
    EXPECT_EQ(names, (QStringList{"Shop barcode sticker", "Shop shelf price"}));

    // The demo's owner edits the designs' file while the server is stopped.
    const QString file = m_folder.filePath("label_templates.json");
    // The first value() fails the test on a read error, the second when the constructor left no
    // file.
    nlohmann::ordered_json designs = demo::readJsonFile(file).value().value();
    designs["stickers"].erase(designs["stickers"].begin());
    // The running server holds its designs in memory and does not notice this write until
    // restart() builds a new one.
    ASSERT_TRUE(demo::writeJsonFileWhole(file, designs));
    restart();
    // Four designs less the erased one. A count of four would mean the edit was ignored or the
    // first designs were written again.
    EXPECT_EQ(catalogue().size(), 3u);
}

}  // namespace
}  // namespace morvane
