// Work handed to a thread of Qt's pool, awaited on the UI thread as a future: for heavy work over
// values of its own (encoding a large JSON body, shrinking a picture) that would stall the screen.
#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace morvane {

// `work` runs on a pool thread and must touch nothing the UI thread uses: give it copies. What it
// throws is rethrown where the future is awaited.
template <class Work>
QFuture<std::invoke_result_t<Work>> runOnWorker(Work work) {
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

}  // namespace morvane
