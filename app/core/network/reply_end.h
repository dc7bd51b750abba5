// The end of a network reply, told once whether it finished or went without finishing: a call
// awaiting the reply's own signal waited for good on a reply deleted under it.
#pragma once

#include <QObject>

#include <coroutine>
#include <memory>

class QNetworkReply;

namespace morvane {

class ReplyEnd final : public QObject {
    Q_OBJECT

public:
    // Follows `reply`; deleted later, never during the signal that ends the call.
    static std::unique_ptr<ReplyEnd, void (*)(ReplyEnd*)> follow(QNetworkReply& reply);

    // Awaited, resumes the call from the signal itself, so that a shutdown that aborts the reply
    // has ended the call when it returns.
    struct Awaiter {
        ReplyEnd& end;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> call);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return {*this}; }

signals:
    void ended();

private:
    explicit ReplyEnd(QNetworkReply& reply);
};

}  // namespace morvane
