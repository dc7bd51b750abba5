// The app's database and session over temporary storage.
#include "tests/support/temp_shop_database.h"

#include <stdexcept>

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/network/http_client.h"
#include "stowbox/backend/backend_manager.h"
#include "stowbox/stowbox_impl.h"

namespace morvane::test {

namespace {

// What the session points at between tests, so that none is left holding a store that is gone.
MemorySecureStore& idleStore() {
    static MemorySecureStore store;
    return store;
}

}  // namespace

TempShopDatabase::TempShopDatabase(const DesktopProfile& profile, std::shared_ptr<stowbox::FileSystem> disk)
    : m_engine(disk ? std::make_unique<stowbox::StowboxImpl>(
                          std::make_shared<stowbox::BackendManager>(std::move(disk)))
                    : std::make_unique<stowbox::StowboxImpl>()) {
    if (!m_folder.isValid()) throw std::runtime_error("no temporary folder for the test database");
    StowboxDatabase::init({*m_engine, m_folder.path(), m_store, profile});
    AuthSession::instance().configure(m_store, profile);
}

TempShopDatabase::~TempShopDatabase() {
    // As when the program stops: a call a page left in flight ends while the database is there.
    HttpClient::shutDownNetwork();
    AuthSession::instance().configure(idleStore(), {});
}

stowbox::Box<stowbox::Value> TempShopDatabase::settings() const {
    return StowboxDatabase::settingsBox();
}

stowbox::LazyBox<stowbox::Value> TempShopDatabase::activityLogBox() const {
    return StowboxDatabase::activityLogBox();
}

void TempShopDatabase::signIn(const AuthUser& user) {
    AuthSession::instance().save(QStringLiteral("token-1"), user);
}

AuthUser TempShopDatabase::owner(std::int64_t id) {
    return AuthUser{
        .id = id, .username = QStringLiteral("9876543210"), .shopName = QStringLiteral("Chai Point")};
}

AuthUser TempShopDatabase::staff(const QString& role, std::int64_t id) {
    return AuthUser{.id = id,
                    .username = QStringLiteral("asha"),
                    .shopName = QStringLiteral("Chai Point"),
                    .isStaff = true,
                    .staffId = 7,
                    .staffRole = role,
                    .displayName = QStringLiteral("Asha")};
}

}  // namespace morvane::test
