// New record ids: the text form of a version-4 UUID, every random digit free, and no repeats
// within a thread or between threads.
#include "core/utils/record_id.h"

#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace morvane {
namespace {

std::vector<QString> idsOf(int count) {
    std::vector<QString> ids;
    ids.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ids.push_back(newRecordId());
    return ids;
}

TEST(RecordId, IsTheTextOfARandomVersion4Uuid) {
    static const QRegularExpression kForm(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (const QString& id : idsOf(500)) {
        ASSERT_TRUE(kForm.match(id).hasMatch()) << id.toStdString();
        const QUuid read = QUuid::fromString(id);
        EXPECT_EQ(read.version(), QUuid::Random) << id.toStdString();
        EXPECT_EQ(read.variant(), QUuid::DCE) << id.toStdString();
        EXPECT_EQ(read.toString(QUuid::WithoutBraces), id);
    }
}

// A generator that leaves some digits fixed (a counter, a short seed, a word drawn once) still
// gives distinct ids for a while; each digit but the fixed ones must take most of its values.
TEST(RecordId, EveryRandomDigitTakesMostOfItsValues) {
    const std::vector<QString> ids = idsOf(4000);
    for (int position = 0; position < 36; ++position) {
        if (position == 8 || position == 13 || position == 18 || position == 23 || position == 14) continue;
        std::set<QChar> seen;
        for (const QString& id : ids) seen.insert(id.at(position));
        const std::size_t values = position == 19 ? 4 : 16;  // the variant's digit holds two random bits
        EXPECT_EQ(seen.size(), values) << "digit " << position;
    }
}

TEST(RecordId, NeverRepeatsWithinAThreadOrBetweenThreads) {
    constexpr int kEach = 50'000;
    std::vector<QString> first, second;
    std::thread a([&] { first = idsOf(kEach); });
    std::thread b([&] { second = idsOf(kEach); });
    a.join();
    b.join();
    std::set<QString> all(first.begin(), first.end());
    EXPECT_EQ(all.size(), std::size_t{kEach});
    all.insert(second.begin(), second.end());
    EXPECT_EQ(all.size(), std::size_t{2 * kEach});
}

}  // namespace
}  // namespace morvane
