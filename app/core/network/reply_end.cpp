/*
 * Joins a reply's finishing and its destruction into one signal that resumes the waiting
 * coroutine.
 */
#include "core/network/reply_end.h"

#include <QNetworkReply>

namespace morvane {

ReplyEnd::ReplyEnd(QNetworkReply& reply) {
    connect(&reply, &QNetworkReply::finished, this, &ReplyEnd::ended);
    connect(&reply, &QObject::destroyed, this, &ReplyEnd::ended);
}

std::unique_ptr<ReplyEnd, void (*)(ReplyEnd*)> ReplyEnd::follow(QNetworkReply& reply) {
    // Deleted later because the resumed call may drop this object while its signal is still being
    // delivered.
    return {new ReplyEnd(reply), [](ReplyEnd* end) { end->deleteLater(); }};
}

void ReplyEnd::Awaiter::await_suspend(std::coroutine_handle<> call) {
    // Single shot, as a finished reply is later destroyed too, and a coroutine must not be resumed
    // twice for one wait.
    connect(&end, &ReplyEnd::ended, &end, [call] { call.resume(); }, Qt::SingleShotConnection);
}

}  // namespace morvane
