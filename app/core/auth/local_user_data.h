// Whose business data this device holds: sign-out keeps it, a sign-in of another account wipes it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace morvane {

class Clock;
struct AuthUser;

// Static operations over the app's database (StowboxDatabase). Box write errors
// (stowbox::StowboxError) reach the caller; a wipe that fails part-way keeps what it had not yet
// emptied, and the next sign-in of the new owner runs it again since no owner was recorded.
class LocalUserData final {
public:
    LocalUserData() = delete;

    // "stowbox_owner_user_id": the stored integer, or one parsed from its text; none otherwise.
    static std::optional<std::int64_t> ownerUserId();

    // The end of every successful sign-in: the device is prepared for the user first, and only
    // then is the session saved. Saved first, the new token would be live while the previous
    // owner's records are still in the boxes, and a sync starting then would push one shop's data
    // into another account. True when the device changed owner (see prepareForUser). The caller
    // applies the staff role afterwards, since a change of owner forgets the stored one.
    static bool adoptSession(const QString& token, const AuthUser& user, const Clock& clock);

    // True when the device changed owner (also on the first sign-in, with no owner recorded): the
    // previous owner's business data is wiped and the new id recorded. The same owner again
    // changes nothing and gives false.
    //
    // Changes the server never received would be lost by the wipe: while the outgoing queue holds
    // records not yet synced, the files of the business boxes, the queue and the settings are
    // first copied, synced, into "previous_owner_" and the date inside the data folder, where
    // they can be recovered. A failed copy throws before anything is wiped.
    static bool prepareForUser(std::int64_t userId, const Clock& clock);

    // Empties the business boxes, the change stamps and the outgoing queue, and deletes the
    // business settings together with what belonged to the previous account on this device: its
    // held carts, its unprinted bills, the crash journals of its sales, voids and returns, its
    // counter PINs and the role it set. Printers, language, colours, the business profile, the
    // install id, the session and each user's set-up flags survive.
    static void wipeBusinessData();
    // After the server deleted the account: the wipe, and the owner is forgotten too.
    static void wipeAfterAccountDelete();
};

}  // namespace morvane
