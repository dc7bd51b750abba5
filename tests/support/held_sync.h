// A forced sync for screens' pulls that runs until the test answers it, counting its runs.
#pragma once

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/sync/sync_result.h"

namespace morvane::test {

struct HeldSync {
    int runs = 0;
    std::shared_ptr<QPromise<SyncResult>> open;

    // Each call starts a run that waits for `answer`; the holder outlives the runs.
    std::function<QCoro::Task<SyncResult>()> run() {
        return [this]() -> QCoro::Task<SyncResult> {
            ++runs;
            open = std::make_shared<QPromise<SyncResult>>();
            open->start();
            QFuture<SyncResult> answer = open->future();
            co_return co_await answer;
        };
    }
    bool waiting() const { return open && !open->future().isFinished(); }
    // Ends the run in progress with `result`; it goes on once the event loop runs.
    void answer(SyncResult result = {.ok = true, .message = {}}) {
        open->addResult(result);
        open->finish();
    }
};

}  // namespace morvane::test
