// Where an order's token comes from: the shop's one series on the back-office server while this
// counter is signed in and the server answers, else this counter's own running sequence under its
// mark ("C39F-003"), so that tokens handed out offline on two counters never read alike. A token
// once given is never renumbered: the kitchen and the guest have already seen it.
#pragma once

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "features/restaurant/data/token_number_api.h"

namespace morvane {

class Clock;
class TokenSettingsStore;

class TokenDispenser final {
public:
    struct Services {
        TokenSettingsStore& store;  // options, switch and this counter's own sequence; outlives this
        const Clock& clock;
        TokenNumberApi server{};
        std::function<QString()> sessionToken;  // empty when signed out
        std::function<QString()> deviceId;      // the install id, whose short form marks own tokens
    };

    explicit TokenDispenser(Services services);
    TokenDispenser(const TokenDispenser&) = delete;
    TokenDispenser& operator=(const TokenDispenser&) = delete;

    // The next token for the local day of `now` (by default the clock's); none while token
    // numbers are off or this counter's own sequence cannot be read. Never throws.
    QCoro::Task<std::optional<QString>> next(std::optional<QDateTime> now = std::nullopt);

    // This counter's own form of a token of its sequence: its short device id, "-", the number.
    static QString marked(const QString& shortDeviceId, const QString& number);

private:
    Services m_services;
};

}  // namespace morvane
