// The display's snapshot: its first text, its form, and a revision that moves only when the text
// changes.
#include "features/kitchen/domain/kds_hub.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace morvane {
namespace {

TEST(KdsHub, TheRevisionMovesOnlyWhenTheSnapshotTextChanges) {
    KdsHub hub;
    EXPECT_EQ(hub.json(), R"({"shop":"Kitchen","mode":"customer","lang":"en","tickets":[]})");
    int told = 0;
    hub.revision.addListener([&] { ++told; });
    // With the default language "en" this call builds exactly `kInitialJson`, so `set` returns
    // before it touches the revision.
    hub.set("customer", {}, "Kitchen");
    EXPECT_EQ(hub.revision.value(), 0) << "the same text as at start";

    const KdsTicket first{.id = "qr:1", .source = KdsSource::qr, .hero = "1"};
    hub.set("kitchen", {first}, "Ganesh Dhaba");
    // The comparison is of raw text, so the order of the members and the absence of blanks are
    // checked too.
    EXPECT_EQ(hub.json().toStdString(),
              R"({"shop":"Ganesh Dhaba","mode":"kitchen","lang":"en","tickets":[)" + first.toJson().dump() + "]}");
    EXPECT_EQ(hub.revision.value(), 1);

    KdsTicket same = first;
    hub.set("kitchen", {same}, "Ganesh Dhaba");
    EXPECT_EQ(told, 1) << "equal content is no new snapshot";
    // The ticket's own text is reused here; only the head of the snapshot differs, and that is
    // enough to move the revision.
    hub.set("customer", {first}, "Ganesh Dhaba");
    EXPECT_EQ(told, 2) << "a change of mode is";
    EXPECT_EQ(hub.tickets(), QList<KdsTicket>{first});
}

// The text is put together from the tickets' own texts, each kept from the snapshot before: it
// must still be the whole snapshot's, whatever changed, moved, repeated or left.
TEST(KdsHub, TheTextIsTheWholeSnapshotsAfterEveryKindOfChange) {
    // The expected text comes from one dump of the whole snapshot, without any kept pieces. The
    // ordered type matters, since a plain `json` would sort the keys.
    const auto wholeText = [](const QString& mode, const QList<KdsTicket>& tickets, const QString& shop) {
        nlohmann::ordered_json shown = nlohmann::ordered_json::array();
        for (const KdsTicket& ticket : tickets) shown.push_back(ticket.toJson());
        return nlohmann::ordered_json{{"shop", shop.toStdString()}, {"mode", mode.toStdString()}, {"lang", "en"}, {"tickets", shown}}
            .dump();
    };
    const KdsTicket a{.id = "kot:s1:k1", .hero = "12", .lines = {{.id = "l1", .name = "Dal", .qty = "2"}}};
    // The quotes in the place, like those in the shop's name below, must come out escaped in the
    // joined text.
    const KdsTicket b{.id = "qr:7", .source = KdsSource::qr, .hero = "7", .place = "Table \"3\""};
    const KdsTicket c{.id = "bill:b1", .source = KdsSource::counter, .hero = "5"};
    KdsTicket bBumped = b;
    bBumped.column = KdsColumn::preparing;
    KdsTicket aLineMade = a;
    aLineMade.lines[0].status = "ready";
    // A different ticket under the id of `a`: the hub finds a kept text by id, and must still
    // compare the content before using it.
    KdsTicket otherWithAsId = c;
    otherWithAsId.id = a.id;
    const struct Case { const char* name; QList<KdsTicket> tickets; } cases[] = {
        {"first board", {a, b, c}},
        {"the middle one bumped", {a, bBumped, c}},
        {"a line made", {aLineMade, bBumped, c}},
        {"in another order", {c, aLineMade, bBumped}},
        {"one picked up", {c, bBumped}},
        {"one back as it was first", {a, c, bBumped}},
        {"one listed twice", {a, a, c}},
        {"two tickets under one id", {a, otherWithAsId}},
        {"empty", {}},
        {"the first board again", {a, b, c}},
    };
    // One hub serves all the cases, so each starts from the texts kept by the one before and their
    // order is part of the test. "One back as it was first" needs `a` to have been dropped just
    // before.
    KdsHub hub;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub.set("kitchen", c.tickets, "Ganesh \"Dhaba\"");
        EXPECT_EQ(hub.json().toStdString(), wholeText("kitchen", c.tickets, "Ganesh \"Dhaba\""));
        EXPECT_EQ(hub.tickets(), c.tickets);
    }
}

}  // namespace
}  // namespace morvane
