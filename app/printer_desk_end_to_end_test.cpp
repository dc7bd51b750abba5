// A restaurant's owner gives the kitchen its printer: the side navigation's "Printer", "Use" on
// the kitchen's print queue, then "Kitchen" on the sheet that asks what it prints; the desk then
// says the kitchen's tickets go there and the registry holds it. Driven through the whole program
// as a person clicks, against the stand-in server and a print scheduler of the test's own.
#include "main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "core/printer/printing_services.h"
#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "features/product/domain/product.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/nameless_controls.h"
#include "tests/support/private_cups.h"
#include "tests/support/program_rig.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::shownChild;

// The program's print queues are those of the scheduler CUPS_SERVER names, for the test's run.
class SchedulerForTheProgram {
public:
    explicit SchedulerForTheProgram(const QString& server)
        : m_had(qEnvironmentVariableIsSet("CUPS_SERVER")), m_was(qgetenv("CUPS_SERVER")) {
        qputenv("CUPS_SERVER", server.toUtf8());
    }
    ~SchedulerForTheProgram() {
        if (m_had) qputenv("CUPS_SERVER", m_was);
        else qunsetenv("CUPS_SERVER");
    }

private:
    bool m_had;
    QByteArray m_was;
};

class PrinterDeskEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    PrinterDeskEndToEnd() {
        cups.addRawQueue(QStringLiteral("Kitchen_58"), kitchen);
        answerOwnerSignIn("Ganesh Dhaba", {{"type", "restaurant"}});
    }
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // The text the desk's route card shows beside `route` ("Kitchen KOT"), empty when it shows none.
    QString routeShown(const char* route) {
        for (QLabel* value : window.findChildren<QLabel*>(QStringLiteral("printer_route_") + QLatin1String(route)))
            if (value->isVisible()) return value->text();
        return {};
    }

    test::SocketPrinter kitchen;
    test::PrivateCups cups;
    SchedulerForTheProgram scheduler{cups.server()};
};

TEST_F(PrinterDeskEndToEnd, AQueueChosenForTheKitchenOnTheDeskBecomesTheKitchenPrinter) {
    startOnShop({Product{.id = "p-tea", .name = "Masala tea", .price = 30, .category = "Drinks"}},
                {{"restaurant_mode_enabled", stowbox::Value(true)},
                 {"business_type_v1", stowbox::Value("restaurant")}});
    signIn();
    QAbstractButton* printers = shownChild<QAbstractButton>(window, QStringLiteral("nav_printer"));
    ASSERT_NE(printers, nullptr) << "no Printer in the side navigation";
    QTest::mouseClick(printers, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routeShown("Kitchen KOT") == QLatin1String("Not set"); }))
        << "no printer desk, or a kitchen printer before any was chosen";

    QAbstractButton* use = shownChild<QAbstractButton>(window, QStringLiteral("printer_use_Kitchen_58"));
    ASSERT_NE(use, nullptr) << "the desk lists no Kitchen_58 queue";
    test::clickInEventLoop(use);
    QAbstractButton* kitchenRole = shownChild<QAbstractButton>(window, QStringLiteral("printer_role_kot"));
    ASSERT_NE(kitchenRole, nullptr) << "no sheet asking what the printer prints";
    // The sheet closes as the row is clicked and is deleted on the event loop's next turn: the
    // choice must outlive it.
    test::clickInEventLoop(kitchenRole);

    EXPECT_TRUE(QTest::qWaitFor([this] { return routeShown("Kitchen KOT") == QLatin1String("Kitchen_58"); }, 5'000))
        << "the desk shows the kitchen's printer as \"" << routeShown("Kitchen KOT").toStdString() << "\"";
    const QList<ConfiguredPrinter> saved = sl().get<PrintingServices>().printer().store().loadProfiles();
    const auto kitchenPrinter = std::find_if(saved.begin(), saved.end(), [](const ConfiguredPrinter& printer) {
        return printer.role == PrinterRole::kot;
    });
    ASSERT_NE(kitchenPrinter, saved.end()) << "no kitchen printer saved";
    EXPECT_EQ(kitchenPrinter->mac, QStringLiteral("Kitchen_58"));
    EXPECT_EQ(kitchenPrinter->link, QStringLiteral("windows"));
}

TEST_F(PrinterDeskEndToEnd, EveryControlOfTheDeskAndOfItsRoleSheetSaysWhatItIs) {
    startOnShop({}, {{"restaurant_mode_enabled", stowbox::Value(true)},
                     {"business_type_v1", stowbox::Value("restaurant")}});
    signIn();
    QAbstractButton* printers = shownChild<QAbstractButton>(window, QStringLiteral("nav_printer"));
    ASSERT_NE(printers, nullptr) << "no Printer in the side navigation";
    QTest::mouseClick(printers, Qt::LeftButton);
    QAbstractButton* use = shownChild<QAbstractButton>(window, QStringLiteral("printer_use_Kitchen_58"));
    ASSERT_NE(use, nullptr) << "the desk lists no Kitchen_58 queue";
    QStringList faults;
    for (const QString& control : test::namelessControlsOnShow(window)) faults.append(QStringLiteral("desk: ") + control);
    test::clickInEventLoop(use);
    ASSERT_NE(shownChild<QAbstractButton>(window, QStringLiteral("printer_role_kot")), nullptr) << "no role sheet";
    for (const QString& control : test::namelessControlsOnShow(window))
        faults.append(QStringLiteral("what it prints: ") + control);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " nameless controls:\n" << faults.join(u'\n').toStdString();
}

}  // namespace
}  // namespace morvane
