// The writer against the document dump it stands in for: stored journals are read back by the
// same parser either way, and older code must read what the writer leaves.
#include "core/utils/json_text_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    writer.endArray().key("last").integer(std::int64_t{0}).endObject();

    Json lots = Json::array();
    for (int i = 0; i < 2; ++i)
        lots.push_back({{"id", "lot-" + std::to_string(i)},
                        {"expiryMs", i == 0 ? Json(std::int64_t{-1'700'000'000'000}) : Json()},
                        {"key", std::uint32_t{4'000'000'000}},
                        {"qty", 2.0},
                        {"on", i == 0},
                        {"nothing", nullptr}});
    const Json document = {{"state", "undo"}, {"empty", Json::array()}, {"none", Json::object()},
                           {"lots", lots},    {"last", 0}};
    EXPECT_EQ(writer.take(), document.dump());
    EXPECT_EQ(writer.take(), "");
}

}  // namespace
}  // namespace morvane
