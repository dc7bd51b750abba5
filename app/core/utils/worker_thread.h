// Work handed to a thread of Qt's pool, awaited on the UI thread as a future: for heavy work over
// values of its own (encoding a large JSON body, shrinking a picture) that would stall the screen.
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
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

// Runs `done` on `context`'s thread with what the work gave once it is finished, unless `context`
// is gone by then; as with a continuation, nothing runs when the work threw. (Qt 6.4's
// `QFuture::then` with a context asserts when the context goes first.)
template <class T, class Done>
void whenFinished(QFuture<T> future, QObject* context, Done done) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        QFuture<T> finished = watcher->future();
        try {
            finished.waitForFinished();  // rethrows what the work threw
        } catch (...) {
            return;
        }
        if constexpr (std::is_void_v<T>)
            done();
        else
            done(finished.result());
    });
    watcher->setFuture(std::move(future));
}

}  // namespace morvane
