// The app's database opened over a fresh temporary folder, with the session configured over an
// in-memory secure store and signed out: what a test of the session, the roles or the gates
// stands on. One at a time per process, since both are process-wide.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

#include "core/auth/auth_user.h"
#include "core/startup/desktop_profile.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"
#include "tests/support/memory_secure_store.h"

namespace stowbox {
class FileSystem;
class StowboxImpl;
}

namespace morvane::test {

class TempShopDatabase final {
public:
    // `disk`: the engine's file system, when not the machine's own.
    explicit TempShopDatabase(const DesktopProfile& profile = {},
                              std::shared_ptr<stowbox::FileSystem> disk = nullptr);
    ~TempShopDatabase();
    TempShopDatabase(const TempShopDatabase&) = delete;
    TempShopDatabase& operator=(const TempShopDatabase&) = delete;

    MemorySecureStore& secureStore() { return m_store; }
    stowbox::Box<stowbox::Value> settings() const;
    stowbox::LazyBox<stowbox::Value> activityLogBox() const;
    // Where the boxes are.
    QString folder() const { return m_folder.path(); }

    // Saves a session with the token "token-1" for the user.
    static void signIn(const AuthUser& user);
    static AuthUser owner(std::int64_t id = 12);
    static AuthUser staff(const QString& role, std::int64_t id = 40);

private:
    QTemporaryDir m_folder;  // declared first: it outlives the engine
    MemorySecureStore m_store;
    std::unique_ptr<stowbox::StowboxImpl> m_engine;
};

}  // namespace morvane::test
