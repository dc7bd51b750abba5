// The writer against the document dump it stands in for: stored journals are read back by the
// same parser either way, and older code must read what the writer leaves.
#include "core/utils/json_text_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

TEST(JsonTextWriter, TextsAndRealsComeOutAsTheDocumentDumpWritesThem) {
    const QString texts[] = {QString(),
                             QStringLiteral("Tea"),
                             QStringLiteral("say \"hi\" \\ back/slash"),
                             QStringLiteral("tab\tnew\nline\rfeed\fbell\bend"),
                             QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F) + QChar(0),
                             QStringLiteral("चाय ₹12 · 😀")};
    const double reals[] = {0.0, -0.0, 45.0, 0.1, 1.005, 1e9, 2e9, 1e15, 1e16, 1e20, 1e-5, 123.456e-10,
                            -7.25, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                            std::nan(""), std::numeric_limits<double>::infinity()};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(JsonTextWriter().text(text).take(), Json(text.toStdString()).dump());
    }
    for (const double real : reals) {
        SCOPED_TRACE(real);
        EXPECT_EQ(JsonTextWriter().real(real).take(), Json(real).dump());
    }
}

// Whole numbers take a path of their own up to where the dump turns to an exponent; a seeded
// sweep of magnitudes near that edge and near the double's exact limit, of both signs.
TEST(JsonTextWriter, WholeNumbersOnBothSidesOfTheExponentEdgeComeOutAsTheDumpWritesThem) {
    std::vector<double> reals;
    for (int i = -2000; i <= 2000; ++i) reals.push_back(i);
    for (double edge = 1; edge <= 1e17; edge *= 10)
        for (const double step : {-2.0, -1.0, 0.0, 1.0, 2.0}) reals.push_back(edge + step);
    reals.insert(reals.end(), {999999999999999.0, 999999999999999.5, 0x1p53, 0x1p53 - 1, 0x1p52 + 0.5,
                               1e9 - 1, 12.5, 0.5, -0.25});
    std::mt19937_64 random(20261220);
    for (int i = 0; i < 20000; ++i) {
        const int digits = int(random() % 17);
        reals.push_back(std::floor(std::ldexp(double(random() >> 11), -53) * std::pow(10.0, digits)));
    }
    const std::size_t count = reals.size();
    for (std::size_t i = 0; i < count; ++i) reals.push_back(-reals[i]);
    for (const double real : reals) {
        SCOPED_TRACE(real);
        ASSERT_EQ(JsonTextWriter().real(real).take(), Json(real).dump());
    }
}

// Plain ASCII is copied straight from the text, anything else escaped through its UTF-8: a
// character that needs care at each place of texts of many lengths, against the dump.
TEST(JsonTextWriter, ACharacterToEscapeAnywhereInATextIsEscapedAsTheDumpDoes) {
    const QChar specials[] = {QChar(u'"'), QChar(u'\\'), QChar(0x1F),   QChar(u'\n'),
                              QChar(0x7F), QChar(0xE9),  QChar(0x20B9), QChar(u' ')};
    for (int length = 0; length <= 40; ++length) {
        QString plain;
        for (int i = 0; i < length; ++i) plain.append(QChar(u'a' + i % 26));
        EXPECT_EQ(JsonTextWriter().text(plain).take(), Json(plain.toStdString()).dump());
        for (int at = 0; at < length; ++at)
            for (const QChar special : specials) {
                QString text = plain;
                text[at] = special;
                SCOPED_TRACE(text.toStdString());
                ASSERT_EQ(JsonTextWriter().text(text).take(), Json(text.toStdString()).dump());
            }
    }
}

TEST(JsonTextWriter, NestedListsAndObjectsMatchTheDocumentDump) {
    JsonTextWriter writer;
    writer.beginObject()
        .key("state").text(QStringLiteral("undo"))
        .key("empty").beginArray().endArray()
        .key("none").beginObject().endObject()
        .key("lots").beginArray();
    for (int i = 0; i < 2; ++i)
        writer.beginObject()
            .key("id").text(QStringLiteral("lot-%1").arg(i))
            .key("expiryMs").optionalInteger(i == 0 ? std::optional<std::int64_t>(-1'700'000'000'000) : std::nullopt)
            .key("key").integer(std::uint64_t{4'000'000'000})
            .key("qty").real(2.0)
            .key("on").boolean(i == 0)
            .key("nothing").null()
            .endObject();
    const std::string longName(70, 'k');  // longer than a name written in one piece
    writer.endArray().key(longName).integer(std::int64_t{0}).endObject();

    Json lots = Json::array();
    for (int i = 0; i < 2; ++i)
        lots.push_back({{"id", "lot-" + std::to_string(i)},
                        {"expiryMs", i == 0 ? Json(std::int64_t{-1'700'000'000'000}) : Json()},
                        {"key", std::uint32_t{4'000'000'000}},
                        {"qty", 2.0},
                        {"on", i == 0},
                        {"nothing", nullptr}});
    const Json document = {
        {"state", "undo"}, {"empty", Json::array()}, {"none", Json::object()}, {"lots", lots}, {longName, 0}};
    EXPECT_EQ(writer.take(), document.dump());
    EXPECT_EQ(writer.take(), "");
}

}  // namespace
}  // namespace morvane
