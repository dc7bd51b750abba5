// Whose business data this device holds: sign-out keeps it, a sign-in of another account wipes it.
#pragma once

#include <cstdint>
#include <optional>

namespace morvane {

// Static operations over the app's database (StowboxDatabase). Box write errors
// (stowbox::StowboxError) reach the caller; a wipe that fails part-way keeps what it had not yet
// emptied, and the next sign-in of the new owner runs it again since no owner was recorded.
class LocalUserData final {
public:
    LocalUserData() = delete;

    // "stowbox_owner_user_id": the stored integer, or one parsed from its text; none otherwise.
    static std::optional<std::int64_t> ownerUserId();

    // Called right after a sign-in saved the session. True when the device changed owner (also on
    // the first sign-in, with no owner recorded): the previous owner's business data is wiped and
    // the new id recorded. The same owner again changes nothing and gives false.
    static bool prepareForUser(std::int64_t userId);

    // Empties the business boxes, the change stamps and the outgoing queue, and deletes the
    // business settings. The device's own settings survive: printers, language, colours, the
    // business profile, the install id, the stored role, the counter PIN cache, the journals, the
    // session and each user's set-up flags.
    static void wipeBusinessData();
    // After the server deleted the account: the wipe, and the owner is forgotten too.
    static void wipeAfterAccountDelete();
};

}  // namespace morvane
