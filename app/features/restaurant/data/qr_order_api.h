// The back office's order side as this counter uses it: staff rings, which tell the shop's other
// devices that a kitchen ticket was sent, voided or is ready.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/network/http_client.h"

namespace morvane {

// Keeps no state: rings may run side by side. No call throws.
class QrOrderApi final {
public:
    struct Dependencies {
        // The session's token; none or empty when nobody is signed in.
        std::function<std::optional<QString>()> token;
        HttpClient http{};
    };

    QrOrderApi();  // over the app's session
    explicit QrOrderApi(Dependencies dependencies);

    // "kot_new", "kot_void" or "kot_ready" for the ticket of a table. Ends within 8 s; does
    // nothing without a token, and a failure is only logged: a ring is a courtesy, never a step
    // the kitchen waits on.
    QCoro::Task<> ringStaff(QString kind, QString tableLabel, int ticket) const;

private:
    Dependencies m_deps;
};

}  // namespace morvane
