// A making's last step lets go of what it held on a worker, never on the screen thread, gives the
// memory freed back to the system, and says it is done only after.
#include "core/data/freed_memory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace morvane {
namespace {

// Notes the thread it is let go on.
struct Held {
    std::atomic<QThread*>* letGoOn;
    ~Held() { *letGoOn = QThread::currentThread(); }
};

TEST(MakingLetGoTest, LetsGoOfWhatTheMakingHeldOnAWorkerAndIsDoneOnTheOwnersThreadOnlyAfter) {
    QObject owner;
    std::atomic<QThread*> letGoOn = nullptr;
    QThread* doneOn = nullptr;
    bool letGoWhenDone = false;
    MakingLetGo letGo(&owner, [&] {
        doneOn = QThread::currentThread();
        letGoWhenDone = letGoOn != nullptr;
    });
    std::shared_ptr<Held> held(new Held{&letGoOn});
    std::weak_ptr<Held> watched = held;
    letGo.start(std::move(held), std::optional<int>(7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return doneOn != nullptr; }, 10'000));
    EXPECT_TRUE(watched.expired());
    EXPECT_NE(letGoOn.load(), QThread::currentThread()) << "let go of on the screen thread";
    EXPECT_TRUE(letGoWhenDone) << "done before what was held was let go of";
    EXPECT_EQ(doneOn, QThread::currentThread());
}

// This process's resident memory, in MiB.
double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : -1;
}

using Blocks = std::vector<std::shared_ptr<char[]>>;

// A worker's arena keeps what it freed for reuse, and a block still in use here and there among
// the freed ones keeps the allocator from handing any of it back by itself: a making's years of
// small records stayed in memory until the program closed.
TEST(MakingLetGoTest, GivesBackTheMemoryAWorkerFreedThoughAFewOfItsBlocksStayInUse) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in its quarantine";
#endif
    constexpr std::size_t kBlocks = 200'000;
    constexpr std::size_t kBlockBytes = 500;  // about 100 MiB in all
    constexpr std::size_t kKeptEvery = 64;    // about one page in eight keeps a block in use
    Blocks made = QtConcurrent::run([] {
                      Blocks blocks(kBlocks);
                      for (auto& block : blocks) {
                          block = std::make_shared<char[]>(kBlockBytes);
                          std::memset(block.get(), 1, kBlockBytes);
                      }
                      return blocks;
                  }).result();
    Blocks kept;
    Blocks freed;
    for (std::size_t i = 0; i < made.size(); ++i) (i % kKeptEvery == 0 ? kept : freed).push_back(std::move(made[i]));
    const double holding = residentMiB();
    const double madeMiB = double(kBlocks * kBlockBytes) / (1 << 20);

    QObject owner;
    bool done = false;
    MakingLetGo letGo(&owner, [&] { done = true; });
    letGo.start(std::move(freed));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
    EXPECT_GT(holding - residentMiB(), 0.6 * madeMiB)
        << "resident " << holding << " MiB before the letting go, " << residentMiB() << " MiB after";
}

}  // namespace
}  // namespace morvane
