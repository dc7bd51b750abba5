// The display's snapshot: its first text, its form, and a revision that moves only when the text
// changes.
#include "features/kitchen/domain/kds_hub.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(KdsHub, TheRevisionMovesOnlyWhenTheSnapshotTextChanges) {
    KdsHub hub;
    EXPECT_EQ(hub.json(), R"({"shop":"Kitchen","mode":"customer","tickets":[]})");
    int told = 0;
    hub.revision.addListener([&] { ++told; });
    hub.set("customer", {}, "Kitchen");
    EXPECT_EQ(hub.revision.value(), 0) << "the same text as at start";

    const KdsTicket first{.id = "qr:1", .source = KdsSource::qr, .hero = "1"};
    hub.set("kitchen", {first}, "Ganesh Dhaba");
    EXPECT_EQ(hub.json().toStdString(),
              R"({"shop":"Ganesh Dhaba","mode":"kitchen","tickets":[)" + first.toJson().dump() + "]}");
    EXPECT_EQ(hub.revision.value(), 1);

    KdsTicket same = first;
    hub.set("kitchen", {same}, "Ganesh Dhaba");
    EXPECT_EQ(told, 1) << "equal content is no new snapshot";
    hub.set("customer", {first}, "Ganesh Dhaba");
    EXPECT_EQ(told, 2) << "a change of mode is";
    EXPECT_EQ(hub.tickets(), QList<KdsTicket>{first});
}

}  // namespace
}  // namespace morvane
