/*
 * Scripts the back office for a signed-in owner and prepares shop folders as an earlier run would
 * have left them. The constructor sets the answers for sign-in, status, sync, print relay and bill
 * numbers; keepShop then writes through the program's own database code into the folder and secure
 * store that start() uses.
 */
#include "tests/support/program_rig.h"

#include "core/data/stowbox_database.h"
#include "features/product/data/product_model.h"
#include "stowbox/stowbox_impl.h"

namespace morvane::test {

using Json = nlohmann::ordered_json;

ProgramRig::ProgramRig() {
    const Json owner = {{"id", 12}, {"username", "owner"}, {"shop_name", "Ganesh Stores"}, {"is_active", true}};
    answerOwnerSignIn("Ganesh Stores", {{"type", "grocery"}});
    server.on("GET", "/api/status", ScriptedReply::json(200, {{"ok", true}, {"user", owner}}));
    server.on("GET", "/api/sync_pull", ScriptedReply::json(200, {{"ok", true}}));
    server.on("POST", "/api/sync_push", ScriptedReply::json(200, {{"ok", true}}));
    server.on("GET", "/api/print_relay", ScriptedReply::json(200, {{"ok", true}, {"jobs", Json::array()}}));
    // A request for the next number counts up, so the first bill is INV/26-27/1 and the second
    // INV/26-27/2. Other actions are acknowledged without using up a number.
    server.on("POST", "/api/invoice_number", [this](const RecordedRequest& request) {
        if (request.json().value("action", std::string()) != "next") return ScriptedReply::json(200, {{"ok", true}});
        return ScriptedReply::json(200, {{"ok", true}, {"bill_no", "INV/26-27/" + std::to_string(++m_billNumbers)}});
    });
}

void ProgramRig::answerOwnerSignIn(const std::string& shopName, const Json& businessProfile) {
    // The id 12 has to agree with the status answer and with the two marks that keepShop stores;
    // otherwise the sign-in would look like another owner's.
    const Json owner = {{"id", 12}, {"username", "owner"}, {"shop_name", shopName}, {"is_active", true}};
    server.on("POST", "/api/login",
              ScriptedReply::json(200, {{"ok", true},
                                        {"token", "tok-e2e"},
                                        {"user", owner},
                                        {"shop", {{"name", shopName}}},
                                        {"business_profile", businessProfile}}));
}

// Call it before start(), which opens the same folder. The caller's settings are written after the
// two marks, so one with the same key takes the mark's place.
void ProgramRig::keepShop(const QList<Product>& catalogue,
                          const QList<std::pair<std::string, stowbox::Value>>& settings) {
    stowbox::StowboxImpl earlierRun;
    StowboxDatabase::init({earlierRun, home.path(), store, {}});
    StowboxDatabase::settingsBox().put("initial_setup_done_u12", stowbox::Value(true));
    // The same owner signed in here before, so the sign-in keeps the shop's records.
    StowboxDatabase::settingsBox().put("stowbox_owner_user_id", stowbox::Value(std::int64_t{12}));
    for (const auto& [key, value] : settings) StowboxDatabase::settingsBox().put(key, value);
    for (const Product& item : catalogue)
        StowboxDatabase::productBox().put(item.id.toStdString(),
                                          std::make_shared<ProductModel>(ProductModel::fromEntity(item)));
}

// Gives -1 when the product is not stored, which keeps a missing product apart from one with a
// stock of 0. It reads the program's open product box, not the back office.
double ProgramRig::storedStock(const QString& productId) {
    const std::shared_ptr<ProductModel> stored = StowboxDatabase::productBox().get(productId.toStdString());
    return stored ? stored->stock : -1;
}

}  // namespace morvane::test
