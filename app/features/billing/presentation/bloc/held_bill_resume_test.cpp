// Resuming a parked sale: lines of deleted items are named, custom items come back from their
// held name, held prices stay, and lines the shelf now refuses stay parked.
#include "features/billing/presentation/bloc/held_bill_resume.h"

#include <gtest/gtest.h>

#include "features/billing/data/held_cart_store.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

// Runs the resume against a real sale and a held store on the same settings box and clock, with
// tea at 50 and salt at 20, 10 of each in stock.
class HeldBillResumeTest : public ::testing::Test {
protected:
    HeldBillResumeTest() {
        tea = shop.stored(QStringLiteral("tea"), 10, 50);
        salt = shop.stored(QStringLiteral("salt"), 10, 20);
    }

    // Parks through the store's own save, so the ticket carries the id and label that the store
    // gave it. Each line first becomes a cart item, as the store takes a cart and not held lines.
    HeldTicket park(const QList<HeldCartLine>& lines, DiscountType type = DiscountType::none, double value = 0) {
        std::optional<HeldTicket> held;
        QList<CartItem> cart;
        for (const HeldCartLine& line : lines) {
            CartItem item = CartItem::fromProduct(
                Product{.id = line.productId, .name = line.name, .price = line.price}, {}, line.quantity);
            cart.append(item);
        }
        held = store.saveFromCart(QStringLiteral("9876543210"), QStringLiteral("Asha"), type, cart, value);
        EXPECT_TRUE(held);
        return *held;
    }
    // The catalogue is just tea and salt as the constructor stored them, so a line with another id
    // is either custom or missing.
    HeldResumeOutcome restore(const HeldTicket& ticket) {
        return HeldBillResume::restore(shop.bloc(), store, {tea, salt}, ticket);
    }

    // Declared before the store, which is built from this shop's settings box and clock.
    test::SaleTestShop shop;
    HeldCartStore store{shop.stock().boxes().settings, shop.stock().clock};
    Product tea;
    Product salt;
};

TEST_F(HeldBillResumeTest, ALineOfADeletedItemIsNamedAndTheRestComesBack) {
    // One line for each way through the plan: found in the catalogue, found nowhere, and rebuilt
    // as a custom item. The spaces around the second name check that the message trims it.
    const HeldTicket ticket = park({{.productId = "tea", .quantity = 2, .name = "tea", .price = 45},
                                    {.productId = "gone", .quantity = 1, .name = " Tea ", .price = 10},
                                    {.productId = "custom-1", .quantity = 1, .name = "Gift wrap", .price = 30}},
                                   DiscountType::percent, 10);
    // Salt is not on the ticket, so it would make a third cart line if the resume did not empty
    // the sale first.
    shop.add(salt);
    const HeldResumeOutcome outcome = restore(ticket);

    EXPECT_EQ(outcome.message(), "Hold 1 restored. Missing: Tea");
    const QList<CartItem>& cart = shop.state().cartItems;
    ASSERT_EQ(cart.size(), 2) << "the sale was emptied first";
    // The held 45 wins over the catalogue's 50.
    EXPECT_EQ(cart[0].priceOverride, 45);
    EXPECT_EQ(cart[1].product.name, "Gift wrap");
    EXPECT_EQ(cart[1].product.category, "Custom");
    EXPECT_EQ(shop.state().discountType, DiscountType::percent);
    EXPECT_EQ(shop.state().customerName, "Asha");
    EXPECT_FALSE(store.hasHeld());
}

TEST_F(HeldBillResumeTest, AHeldPriceOfNothingTakesTheCataloguePrice) {
    // Only the plan is looked at here, so no sale or store change is involved after the parking.
    const HeldResumePlan plan = HeldBillResume::plan({tea}, park({{.productId = "tea", .quantity = 1, .price = 0}}));
    ASSERT_EQ(plan.lines.size(), 1);
    EXPECT_EQ(plan.lines[0].priceOverride, std::nullopt);
}

// No line can be planned, so the restore returns before it touches the sale or the store, and the
// ticket must compare equal to the one parked.
TEST_F(HeldBillResumeTest, ATicketOfDeletedItemsOnlyIsKeptAndSaysWhy) {
    const HeldTicket ticket = park({{.productId = "gone", .quantity = 1, .name = "Old tea", .price = 10}});
    const HeldResumeOutcome outcome = restore(ticket);
    EXPECT_FALSE(outcome.restored);
    EXPECT_EQ(outcome.message(), "Could not restore Old tea");
    EXPECT_EQ(store.loadAll(), QList<HeldTicket>{ticket});
}

TEST_F(HeldBillResumeTest, LinesTheShelfNowRefusesStayParked) {
    const HeldTicket ticket = park({{.productId = "tea", .quantity = 2, .name = "tea", .price = 50},
                                    {.productId = "salt", .quantity = 4, .name = "salt", .price = 20}});
    // Salt drops to 1 in stock while the ticket asks for 4; tea still has 10 for its 2. The salt
    // handed over as catalogue is the earlier copy, so the refusal has to come from the stock the
    // sale itself reads.
    shop.orders().allowOversell = false;
    shop.stored(QStringLiteral("salt"), 1, 20);

    const HeldResumeOutcome outcome = restore(ticket);
    EXPECT_TRUE(outcome.restored);
    EXPECT_EQ(outcome.message(), "Hold 1 restored. Still held: salt");
    ASSERT_EQ(shop.state().cartItems.size(), 1);
    const QList<HeldTicket> left = store.loadAll();
    ASSERT_EQ(left.size(), 1);
    // The ticket is replaced under its own id, not parked anew, and the refused line keeps its
    // full 4: no part of it went into the sale.
    EXPECT_EQ(left[0].id, ticket.id);
    ASSERT_EQ(left[0].lines.size(), 1);
    EXPECT_EQ(left[0].lines[0].productId, "salt");
    EXPECT_EQ(left[0].lines[0].quantity, 4);
}

}  // namespace
}  // namespace morvane
