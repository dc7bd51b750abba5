// Which printer each line of a new kitchen ticket goes to, over saved printer profiles, and the
// printer an old ticket without jobs prints on.
#include "features/restaurant/data/kot_print_router.h"

#include <gtest/gtest.h>

#include <QUuid>

#include "tests/support/print_service_rig.h"

namespace morvane {
namespace {

// Saves hand-made printer profiles in a test rig's store, routes one fixed ticket through the
// router and compares the jobs with short texts such as "k: dosa,tea,idli". The table of cases
// varies roles, categories, missing addresses and disabled printers, while the later tests look at
// the job's printer fields, its ids and the print service's own fallback. Profiles are saved as a
// whole list, and their order matters where two printers could be the default.
ConfiguredPrinter printer(const char* id, PrinterRole role, const char* mac, QStringList categories = {},
                          bool enabled = true) {
    return {.id = id, .name = QStringLiteral("P ") + id, .mac = mac, .role = role,
            .categories = std::move(categories), .enabled = enabled, .link = "windows"};
}

// One word serves as line id, product id and name, so an expected route reads as a list of dishes.
KotTicketLine line(const char* id, const char* category) {
    return {.lineId = id, .productId = id, .name = id, .quantity = 1, .category = category};
}

// A job as "printer: line ids", for tables of expected routes.
QStringList routes(const QList<KotPrinterJob>& jobs) {
    QStringList out;
    for (const KotPrinterJob& job : jobs) {
        QStringList ids;
        for (const KotTicketLine& l : job.lines) ids.append(l.lineId);
        out.append(job.printerId + ": " + ids.join(','));
    }
    return out;
}

// The two drinks are spelt with blanks and in capitals to show that a category matches "Drinks"
// regardless of both. The empty category has no printer of its own and shows where the default
// goes.
const QList<KotTicketLine> kTicket = {line("dosa", "Food"), line("lassi", " drinks "), line("tea", "Tea"),
                                      line("idli", ""), line("beer", "DRINKS")};

// `name` becomes part of the test's name, so it must be unique and made of letters and digits.
struct RouteCase {
    const char* name;
    QList<ConfiguredPrinter> printers;
    QStringList expected;
};

class KotPrintRouterTest : public ::testing::TestWithParam<RouteCase> {
protected:
    // GoogleTest builds a new fixture for each case, so no profiles carry over from one to the
    // next.
    test::PrintServiceRig rig;
};

TEST_P(KotPrintRouterTest, RoutesEachLineByItsCategory) {
    rig.store.saveProfiles(GetParam().printers);
    int ids = 0;
    // Counting ids make the result predictable: the first job must be "job-1", which also shows
    // that one id is drawn for each job, in job order.
    const KotPrintRouter router(rig.store, [&] { return QStringLiteral("job-%1").arg(++ids); });
    const QList<KotPrinterJob> jobs = router.buildJobs(kTicket);
    EXPECT_EQ(routes(jobs), GetParam().expected);
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].id, QStringLiteral("job-%1").arg(i + 1));
        EXPECT_EQ(jobs[i].printStatus, KotPrintStatus::pending);
        EXPECT_EQ(jobs[i].attemptCount, 0);
    }
}

// In the last case dosa goes to k2 by its category and is met first, so k2's job leads. Lassi and
// idli fall to the default k1 and tea reaches it by category, yet all three share k1's one job
// with beer.
INSTANTIATE_TEST_SUITE_P(
    Profiles, KotPrintRouterTest,
    ::testing::Values(
        RouteCase{"NoPrinterAtAll", {}, {"fallback: dosa,lassi,tea,idli,beer"}},
        RouteCase{"KitchenAndBar",
                  {printer("k", PrinterRole::kot, "q-k", {"Food"}), printer("b", PrinterRole::bar, "q-b", {"Drinks"})},
                  {"k: dosa,tea,idli", "b: lassi,beer"}},
        RouteCase{"BarFirstMetGoesFirst",
                  {printer("b", PrinterRole::bar, "q-b", {"Food"}), printer("k", PrinterRole::kot, "q-k")},
                  {"b: dosa", "k: lassi,tea,idli,beer"}},
        RouteCase{"DisabledBarFallsBackToTheKitchen",
                  {printer("b", PrinterRole::bar, "q-b", {"Drinks"}, false), printer("k", PrinterRole::kot, "q-k")},
                  {"k: dosa,lassi,tea,idli,beer"}},
        RouteCase{"BarWithoutAddressFallsBackToTheCounter",
                  {printer("c", PrinterRole::counter, "q-c"), printer("b", PrinterRole::bar, "", {"Drinks"})},
                  {"c: dosa,lassi,tea,idli,beer"}},
        RouteCase{"ABarPrinterIsNeverTheDefault",
                  {printer("b", PrinterRole::bar, "q-b", {"Drinks"}), printer("c", PrinterRole::counter, "q-c")},
                  {"c: dosa,tea,idli", "b: lassi,beer"}},
        RouteCase{"OnlyABarPrinter", {printer("b", PrinterRole::bar, "q-b", {"Drinks"})},
                  {"fallback: dosa,tea,idli", "b: lassi,beer"}},
        RouteCase{"TwoKitchensTheFirstIsTheDefault",
                  {printer("k1", PrinterRole::kot, "q-1", {"Tea"}), printer("k2", PrinterRole::kot, "q-2", {"Food"})},
                  {"k2: dosa", "k1: lassi,tea,idli,beer"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KotPrintRouter, EachCallGivesFreshJobsWithThePrinterNamed) {
    test::PrintServiceRig rig;
    EXPECT_TRUE(KotPrintRouter(rig.store).buildJobs({}).isEmpty());
    // With no printer saved the whole ticket still gives one job, under the fallback name and
    // without an address.
    const QList<KotPrinterJob> none = KotPrintRouter(rig.store).buildJobs(kTicket);
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].printerName, "Default printer");
    EXPECT_TRUE(none[0].printerMac.isEmpty());
    EXPECT_EQ(none[0].lines, kTicket);

    rig.store.saveProfiles({printer("k", PrinterRole::kot, "q-k")});
    const KotPrintRouter router(rig.store);
    // The same ticket routed twice must give two different job ids, as the default generator makes
    // a new UUID at each call.
    const QList<KotPrinterJob> first = router.buildJobs(kTicket);
    const QList<KotPrinterJob> second = router.buildJobs(kTicket);
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first[0].printerName, "P k");
    EXPECT_EQ(first[0].printerMac, "q-k");
    EXPECT_NE(first[0].id, second[0].id);
    EXPECT_EQ(QUuid::fromString(first[0].id).version(), QUuid::Random);
}

TEST(KotPrintRouter, AnOldTicketPrintsOnTheFirstKitchenElseTheCounterPrinter) {
    test::PrintServiceRig rig;
    // Reads the service anew at each call, so each check sees the profiles saved just before it.
    auto fallback = [&] {
        return QStringList{rig.service.defaultKotFallbackId(), rig.service.defaultKotFallbackName(),
                           rig.service.defaultKotFallbackMac()};
    };
    EXPECT_EQ(fallback(), (QStringList{"fallback", "Default printer", ""}));
    // The bar printer is saved first and still passed over for the counter printer.
    rig.store.saveProfiles({printer("b", PrinterRole::bar, "q-b"), printer("c", PrinterRole::counter, "q-c")});
    EXPECT_EQ(fallback(), (QStringList{"c", "P c", "q-c"}));
    // The counter printer is saved first here, yet the kitchen printer wins: the role counts
    // before the order.
    rig.store.saveProfiles({printer("c", PrinterRole::counter, "q-c"), printer("k", PrinterRole::kot, "q-k")});
    EXPECT_EQ(fallback(), (QStringList{"k", "P k", "q-k"}));
}

}  // namespace
}  // namespace morvane
