// The redirect chain over the live session, gates, business profile and role.
#pragma once

#include <QString>

#include <functional>

#include "config/routes/redirect_chain.h"

namespace morvane {

class BusinessProfileSettings;

// What the chain needs to know now, read from the session, the gates and the settings.
RedirectFacts currentRedirectFacts(const BusinessProfileSettings& businessProfile);

// The router's redirect: the chain over the current facts. A refusal is handed to `showRefusal`
// (the user sees why the page did not open) before the location changes.
std::function<std::optional<QString>(const QString& path)> appRedirect(
    const BusinessProfileSettings& businessProfile, std::function<void(const QString&)> showRefusal);

}  // namespace morvane
