// What the sign-in and sign-up screens are given by whoever registers their routes.
#pragma once

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/config/otp_missed_call.h"
#include "core/network/http_client.h"

namespace morvane {

class BusinessProfileSettings;
class Clock;
class DesktopFullscreen;
class TimerSource;

struct SignInServices {
    // The shop entry (OpenShop::enter) with the server's shop and business profile maps and no
    // background sync; where it leads is the splash's to decide.
    using EnterShop = std::function<QCoro::Task<>(std::optional<nlohmann::ordered_json> shop,
                                                  std::optional<nlohmann::ordered_json> businessProfile)>;

    // Everything borrowed outlives the screens.
    TimerSource& timers;
    const Clock& clock;
    BusinessProfileSettings& businessProfile;
    EnterShop enterShop;
    std::function<void(const QString& location)> go;
    HttpClient http{};                         // the back office, for the account calls
    std::function<void()> checkAccountNow{};   // started, never waited for
    std::function<void(const QUrl&)> openUrl{};  // "tel:" links; none: the desktop's handler
    DesktopFullscreen* fullscreen = nullptr;   // none: no full-screen button
    QString missedCallNumber = defaultMissedCallNumber();
};

}  // namespace morvane
