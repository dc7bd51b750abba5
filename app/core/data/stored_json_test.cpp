// Server JSON as stored values: every kind, and numbers that keep their kind.
#include "core/data/stored_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "stowbox/testing/value_printers.h"

namespace morvane {
namespace {

using stowbox::Value;
using stowbox::ValueList;
using stowbox::ValueMap;

TEST(StoredJson, KindsOrderAndNumberFormsAreKept) {
    const auto json = nlohmann::ordered_json::parse(
        R"({"z":2,"a":2.0,"list":[true,null,"चाय"],"map":{"big":18446744073709551615,"neg":-5}})");

    const Value expected(ValueMap{
        {Value("z"), Value(2)},
        {Value("a"), Value(2.0)},
        {Value("list"), Value(ValueList{Value(true), Value(), Value("चाय")})},
        {Value("map"),
         Value(ValueMap{{Value("big"), Value(18446744073709551615.0)}, {Value("neg"), Value(-5)}})},
    });
    // Maps compare in order and values by kind, so 2 read as 2.0 or "a" before "z" would fail.
    EXPECT_EQ(storedValueFromJson(json), expected);
}

TEST(StoredJson, StoredValuesGoBackToTheSameJson) {
    const auto json = nlohmann::ordered_json::parse(
        R"({"z":2,"a":2.0,"list":[true,null,"चाय",-1],"map":{"neg":-5,"empty":[]}})");
    EXPECT_EQ(jsonFromStoredValue(storedValueFromJson(json)).dump(), json.dump());

    // Lists of one kind, keys that are no text, and values without a JSON form.
    const Value stored(ValueMap{
        {Value("texts"), Value(stowbox::TextList{"a", "b"})},
        {Value(7), Value(stowbox::RealList{1.5})},
        {Value("bytes"), Value(stowbox::Bytes{1, 2})},
    });
    EXPECT_EQ(jsonFromStoredValue(stored).dump(), R"({"texts":["a","b"],"7":[1.5],"bytes":null})");
}

}  // namespace
}  // namespace morvane
