// Box files damaged on disk open without a crash, never show a wrong value, and keep every byte
// they cut aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "stowbox/box/box.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes of every file beside the log whose name marks it as cut from it.
Bytes cutBytes(const TempFolder& folder, const std::string& box) {
    Bytes all;
    for (const std::string& name : folder.fileNames()) {
        if (name.rfind(box + ".stowbox.cut-", 0) != 0) continue;
        const Bytes part = TempFolder::readBytes(folder.file(name));
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::map<std::string, std::string> contents(Box<Value>& box) {
    std::map<std::string, std::string> map;
    for (const Key& key : box.keys()) map[key.asText()] = box.get(key)->as<std::string>();
    return map;
}

class DamagedBox : public ::testing::Test {
protected:
    // Writes `values` one frame each and returns the log's bytes with the offset of the last frame.
    std::pair<Bytes, std::size_t> writeLog(const std::vector<std::pair<std::string, std::string>>& values) {
        StowboxImpl engine;
        engine.init(m_source.path());
        auto box = engine.openBox<Value>("shop");
        std::size_t lastStart = 0;
        for (const auto& [key, value] : values) {
            lastStart = TempFolder::readBytes(m_source.file("shop.stowbox")).size();
            box.put(key, Value(value));
        }
        box.close();
        return {TempFolder::readBytes(m_source.file("shop.stowbox")), lastStart};
    }

    // Opens `bytes` as the box file of a fresh folder.
    std::map<std::string, std::string> openAs(const Bytes& bytes) {
        m_target.clear();
        TempFolder::writeBytes(m_target.file("shop.stowbox"), bytes);
        StowboxImpl engine;
        engine.init(m_target.path());
        auto box = engine.openBox<Value>("shop");
        auto map = contents(box);
        box.close();
        return map;
    }

    TempFolder m_source;
    TempFolder m_target;
};

const std::vector<std::pair<std::string, std::string>> kValues = {
    {"a", "apple"}, {"b", "banana"}, {"a", "apricot"}, {"c", std::string(300, 'c')}};

TEST_F(DamagedBox, AFileCutInsideItsLastFrameOpensAsBeforeThatFrameAndKeepsTheCutBytes) {
    const auto [log, lastStart] = writeLog(kValues);
    const std::map<std::string, std::string> before = {{"a", "apricot"}, {"b", "banana"}};
    for (std::size_t cut = lastStart; cut < log.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const Bytes torn(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(openAs(torn), before);
        EXPECT_EQ(TempFolder::readBytes(m_target.file("shop.stowbox")).size(), lastStart);
        EXPECT_EQ(cutBytes(m_target, "shop"), Bytes(torn.begin() + static_cast<std::ptrdiff_t>(lastStart), torn.end()));
    }
}

TEST_F(DamagedBox, AnyChangedByteLosesAtMostTheFramesFromItOnAndNeverGivesAWrongValue) {
    const auto [log, lastStart] = writeLog(kValues);
    for (std::size_t at = 0; at < log.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at));
        Bytes damaged = log;
        damaged[at] ^= 0x5A;
        const auto opened = openAs(damaged);
        for (const auto& [key, value] : opened) {
            // A key may show an older value (its newer frame was cut), never one it never had.
            const bool known = std::any_of(kValues.begin(), kValues.end(),
                                           [&](const auto& kv) { return kv.first == key && kv.second == value; });
            EXPECT_TRUE(known) << key << " = " << value;
        }
        const Bytes kept = TempFolder::readBytes(m_target.file("shop.stowbox"));
        const Bytes cut = cutBytes(m_target, "shop");
        Bytes rejoined = kept;
        rejoined.insert(rejoined.end(), cut.begin(), cut.end());
        EXPECT_EQ(rejoined, damaged) << "bytes were lost";
    }
}

TEST_F(DamagedBox, AFileOfRandomBytesOpensEmptyWithAllItsBytesKeptAside) {
    std::mt19937 random(4242);
    for (std::size_t size : {1u, 3u, 4u, 17u, 4096u, 70000u}) {
        SCOPED_TRACE("size " + std::to_string(size));
        Bytes noise(size);
        for (auto& b : noise) b = static_cast<std::uint8_t>(random());
        EXPECT_TRUE(openAs(noise).empty());
        EXPECT_EQ(cutBytes(m_target, "shop"), noise);
        EXPECT_TRUE(TempFolder::readBytes(m_target.file("shop.stowbox")).empty());
    }
}

}  // namespace
}  // namespace stowbox
