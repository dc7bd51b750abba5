// A making's last step lets go of what it held on a worker, never on the screen thread, and says it
// is done only after.
#include "core/data/freed_memory.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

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

}  // namespace
}  // namespace morvane
