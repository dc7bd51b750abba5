// The public menu link from the server: which links and slugs are kept, that a bad or partial
// pair clears the one stored, and that every read checks the stored pair again.
#include "core/business/public_menu_link.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// Builds on the domain set for this build, so the cases hold whatever that domain is.
QString onMaker(const QString& rest) {
    return QStringLiteral("https://") + PublicMenuLink::webDomain() + rest;
}

TEST(PublicMenuLinkTest, SlugsAndAddressesThatAreKept) {
    const QString slug = QStringLiteral("chai-point");
    struct Case {
        QString url, slug;
        bool safe;
    };
    const QList<Case> cases = {
        {onMaker("/menu/chai-point"), slug, true},
        {onMaker("/menu/chai-point/"), slug, true},
        {"  " + onMaker("/menu/chai-point") + " ", slug, true},
        {onMaker("/menu/chai-point//"), slug, false},
        {onMaker("/menu/chai-point?"), slug, false},
        {onMaker("/menu/chai-point?table=5"), slug, false},
        {onMaker("/menu/chai-point#"), slug, false},
        {"https://guest@" + PublicMenuLink::webDomain() + "/menu/chai-point", slug, false},
        {onMaker("/menu/other-shop"), slug, false},
        {onMaker("/menu/chai-point/extra"), slug, false},
        {onMaker("/Menu/chai-point"), slug, false},
        {"https://shops." + PublicMenuLink::webDomain() + "/menu/chai-point", slug, true},
        {"https://EVIL" + PublicMenuLink::webDomain() + "/menu/chai-point", slug, false},
        {"https://" + PublicMenuLink::webDomain() + ".evil.com/menu/chai-point", slug, false},
        {"http://" + PublicMenuLink::webDomain() + "/menu/chai-point", slug, false},
        {"http://localhost:8080/menu/chai-point", slug, true},
        {"http://127.0.0.1:41234/menu/chai-point/", slug, true},
        {"https://127.0.0.1/menu/chai-point", slug, false},
        {"ftp://localhost/menu/chai-point", slug, false},
        {"not a link", slug, false},
        {"", slug, false},
        {onMaker("/menu/abc"), "abc", false},
        {onMaker("/menu/abcd"), "abcd", true},
        {onMaker("/menu/" + QString(64, u'a')), QString(64, u'a'), true},
        {onMaker("/menu/" + QString(65, u'a')), QString(65, u'a'), false},
        {onMaker("/menu/-abcd"), "-abcd", false},
        {onMaker("/menu/abcd-"), "abcd-", false},
        {onMaker("/menu/Abcd"), "Abcd", false},
        {onMaker("/menu/ab--cd"), "ab--cd", true},
        {onMaker("/menu/"), "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PublicMenuLink::looksSafe(c.url, c.slug), c.safe) << c.url.toStdString() << " " << c.slug.toStdString();
}

TEST(PublicMenuLinkTest, TheServersPairReplacesOrClearsTheStoredOne) {
    test::TempShopDatabase database;
    PublicMenuLink link(database.settings());
    const QString url = onMaker("/menu/chai-point");

    // The spaces around the link must be gone when it is read back.
    link.apply(Json{{"menu_url", std::string(" ").append(url.toStdString()).append(" ")},
                    {"menu_slug", "chai-point"}});
    EXPECT_EQ(link.url(), url);
    EXPECT_EQ(link.slug(), "chai-point");
    EXPECT_TRUE(link.hasLink());

    // Neither a map without the two keys nor a value that is not a map may touch the stored pair.
    link.apply(Json{{"name", "no link keys"}});
    link.apply(Json::array());
    EXPECT_TRUE(link.hasLink());

    link.apply(Json{{"menu_url", url.toStdString()}});  // the missing slug fails
    EXPECT_EQ(link.url(), "");
    EXPECT_FALSE(link.hasLink());

    // A good pair is stored first, so that the empty slug below proves the foreign host cleared
    // it, and not the call before.
    link.apply(Json{{"menu_url", url.toStdString()}, {"menu_slug", "chai-point"}});
    link.apply(Json{{"menu_url", "https://elsewhere.example/menu/chai-point"}, {"menu_slug", "chai-point"}});
    EXPECT_FALSE(link.hasLink());
    EXPECT_EQ(link.slug(), "");

    // A stored pair is checked again at every read.
    database.settings().put("public_menu_url_v1", std::string("https://elsewhere.example/menu/chai-point"));
    // Written straight to the box, past apply(), as a pair kept under other rules would be.
    database.settings().put("public_menu_slug_v1", std::string("chai-point"));
    // url() returns the text as stored, whatever its host; only hasLink() judges it.
    EXPECT_EQ(link.url(), "https://elsewhere.example/menu/chai-point");
    EXPECT_FALSE(link.hasLink());
    // A number in place of text reads as empty and does not throw.
    database.settings().put("public_menu_url_v1", std::int64_t(7));
    EXPECT_EQ(link.url(), "");
}

}  // namespace
}  // namespace morvane
