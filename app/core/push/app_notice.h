// One stored notice of the inbox: a push message, a stock alert or a QR-order alert.
#pragma once

#include <QDateTime>
#include <QString>

#include "stowbox/binary/value.h"

namespace morvane {

struct AppNotice {
    QString id{};     // the sender's key; unique within the inbox
    QString title{};
    QString body{};
    QString route = QStringLiteral("/");  // opened by a tap
    QDateTime at{};   // local time of arrival
    bool read = false;
    QString type = QStringLiteral("push");

    // The stored map: "id", "title", "body", "route", "at" (local ISO-8601 without a zone),
    // "read", "type", in this order, in the box's own map kind.
    stowbox::Value toJson() const;
    // Missing texts are empty ("/" for the route, "push" for the type); a missing or unreadable
    // time is `now`; only a stored boolean true is read.
    static AppNotice fromJson(const stowbox::ValueMap& map, const QDateTime& now);

    // The same notice, read.
    AppNotice copyWith() const {
        AppNotice copy = *this;
        copy.read = true;
        return copy;
    }

    friend bool operator==(const AppNotice&, const AppNotice&) = default;
};

}  // namespace morvane
