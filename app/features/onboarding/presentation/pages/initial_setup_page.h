// The first opening of a signed-in shop on this device: the server's shop and business profile
// are handed to the shop entry, then the splash takes over. The page itself shows nothing.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/navigation/page_navigation.h"

namespace morvane {

class InitialSetupPage final : public QWidget {
    Q_OBJECT

public:
    // The shop entry (OpenShop::enter): shop map, business profile map, sync in background. The
    // task it returns must not lean on the function object, which goes with the page.
    using EnterShop = std::function<QCoro::Task<QString>(std::optional<nlohmann::ordered_json> shop,
                                                          std::optional<nlohmann::ordered_json> businessProfile,
                                                          bool syncInBackground)>;

    // The entry starts once the page has been drawn for the first time.
    InitialSetupPage(EnterShop enterShop, std::optional<nlohmann::ordered_json> shop,
                     std::optional<nlohmann::ordered_json> businessProfile, PageNavigation navigation,
                     QWidget* parent = nullptr);

private:
    QCoro::Task<> run();

    EnterShop m_enterShop;
    std::optional<nlohmann::ordered_json> m_shop;
    std::optional<nlohmann::ordered_json> m_businessProfile;
    PageNavigation m_navigation;
};

}  // namespace morvane
