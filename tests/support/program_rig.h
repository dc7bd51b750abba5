// The whole program in a window against the stand-in back office, for tests that drive it as a
// person does: the sign-in of the shop's owner, the sync and the back office's bill numbers are
// scripted; what the program sent is recorded.
#pragma once

#include <QList>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

#include "features/product/domain/product.h"
#include "stowbox/binary/value.h"
#include "tests/support/program_window.h"

namespace morvane::test {

class ProgramRig : public ProgramWindow {
public:
    // The back office's owner, "owner" (id 12) of "Ganesh Stores", a grocery.
    ProgramRig();

    // The owner's sign-in from now on names the shop `shopName` and gives `businessProfile`.
    void answerOwnerSignIn(const std::string& shopName, const nlohmann::ordered_json& businessProfile);

    // A shop folder this device has set up before for the owner, with `catalogue` in it and
    // `settings` stored.
    void keepShop(const QList<Product>& catalogue, const QList<std::pair<std::string, stowbox::Value>>& settings = {});
    // That shop folder, then the program started on it.
    void startOnShop(const QList<Product>& catalogue,
                     const QList<std::pair<std::string, stowbox::Value>>& settings = {}) {
        keepShop(catalogue, settings);
        start();
    }
    // "Existing shop?", the owner's username and password, and sign in.
    void signIn() { signInWithPassword(QStringLiteral("owner"), QStringLiteral("secret")); }

    static double storedStock(const QString& productId);

private:
    int m_billNumbers = 0;
};

}  // namespace morvane::test
