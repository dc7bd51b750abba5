// The session of an admin portal shown inside the app, which sign-out drops. This desktop has no
// embedded web view, so the portal opens in the browser and no session is ever held here.
#pragma once

#include <memory>

namespace morvane {

class AdminPortalSession final {
public:
    static AdminPortalSession& instance();

    AdminPortalSession(const AdminPortalSession&) = delete;
    AdminPortalSession& operator=(const AdminPortalSession&) = delete;

    // Drops the embedded view's session, if there is one.
    void disposeSession() { m_embedded.reset(); }
    // Whether the portal can be shown inside the app: never on this desktop.
    bool supportsEmbeddedWebView() const { return false; }

private:
    AdminPortalSession() = default;

    std::shared_ptr<void> m_embedded;  // the embedded view's session; nothing here creates one
};

}  // namespace morvane
