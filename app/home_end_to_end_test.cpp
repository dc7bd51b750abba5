// The home screen as the program shows it after a sign-in: every frame it paints has its body,
// through the rebuilds that come with its first seconds (the shop, the bills and the products
// loading, a sale, a return to it from another tab). Driven through the whole program against the
// stand-in server.
#include "main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>
#include <QTest>

#include <algorithm>

#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "features/order/domain/order_repository.h"
#include "tests/support/program_rig.h"

namespace morvane {
namespace {

using test::shownChild;

// Counts the paints of the dashboard's body in which none of its parts was on show.
class BlankPaints final : public QObject {
public:
    explicit BlankPaints(QWidget* body) : m_body(body) { body->installEventFilter(this); }

    int paints = 0;
    int blank = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_body && event->type() == QEvent::Paint) {
            ++paints;
            const QList<QWidget*> parts = m_body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            if (std::none_of(parts.cbegin(), parts.cend(), [](const QWidget* part) { return part->isVisible(); }))
                ++blank;
        }
        return false;
    }

private:
    QPointer<QWidget> m_body;
};

class HomeEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }
};

TEST_F(HomeEndToEnd, EveryFrameOfTheHomeScreenHasItsBodyThroughItsRebuilds) {
    startOnShop({{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10}});
    signIn();
    QWidget* header = shownChild<QWidget>(window, QStringLiteral("home_header"));
    ASSERT_NE(header, nullptr);
    BlankPaints watch(header->parentWidget());

    Bill sale{.id = "bill-home-1", .billNo = "INV-HOME-1", .createdAt = QDateTime::currentDateTime().addSecs(-60),
              .items = {{.productId = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .quantity = 1}},
              .subtotal = 28, .total = 28, .cashAmount = 28};
    // Each rebuild makes the header again: the one on show after it is another.
    const auto rebuilt = [&](QWidget* old) {
        const QPointer<QWidget> before(old);
        QWidget* now = nullptr;
        const bool done = test::waitInEventLoop([&] {
            now = shownChild<QWidget>(window, QStringLiteral("home_header"), 0);
            return now && (before.isNull() || now != before.data());
        });
        return done ? now : nullptr;
    };
    ASSERT_TRUE(sl().get<OrderRepository>().saveBill(sale));
    header = rebuilt(header);
    ASSERT_NE(header, nullptr) << "a sale did not show on the home screen";
    for (int round = 0; round < 3; ++round) {
        shownChild<QAbstractButton>(window, QStringLiteral("nav_reports"))->click();
        ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("reportsPage")), nullptr);
        shownChild<QAbstractButton>(window, QStringLiteral("nav_home"))->click();
        header = rebuilt(header);
        ASSERT_NE(header, nullptr) << "the home screen was not made again on its return";
    }
    EXPECT_GT(watch.paints, 0) << "the body was never painted";
    EXPECT_EQ(watch.blank, 0) << "of " << watch.paints << " paints";
}

}  // namespace
}  // namespace morvane
