/*
 * Lets a shop's owner ask for the shop's deletion and then carries it out, in two calls. A
 * confirming POST proves the owner, by a texted code where the account has a mobile number and by
 * password otherwise, and notes a row in account_deletions. The next GET finds that row and erases
 * the shop; without one it only shows what would go. The owner is looked up anew inside each
 * transaction, and what is needed afterwards leaves the callback through captured locals. Sending
 * the SMS and hashing the password happen outside the transactions.
 */
#include "server/accounts/account_deletion.h"

#include <vector>

#include "server/accounts/mobile_number.h"
#include "server/accounts/hash_gate.h"
#include "server/accounts/secrets.h"
#include "server/accounts/sign_in_limits.h"
#include "server/http/api_server.h"
#include "server/messaging/message_sender.h"
#include "server/server_context.h"
#include "server/signed_in_call.h"
#include "server/storage/database.h"

namespace morvane::server {

namespace {

// Five minutes, told to the page as 300 seconds.
constexpr std::int64_t kOtpLifeMs = 300'000;
// The count starts at 0 and a code is live below 5, so after five wrong tries even the right
// digits are refused.
constexpr std::int64_t kOtpTries = 5;  // then a new code is needed

// Whether there is a mobile number decides how the deletion is confirmed: by OTP with one, by
// password without.
struct Owner {
    std::string shopName;
    std::optional<MobileNumber> mobile;  // none for the password account
};

// The shop's owner as the caller, or the refusal of a staff login.
std::optional<Owner> ownerOf(SqlConnection& sql, const SignedIn& in, ApiReply& refusal) {
    const SqlRows rows = sql.exec("SELECT u.is_staff, u.mobile, s.name FROM users u JOIN shops s ON s.id = u.shop_id WHERE u.id = ?",
                                  {in.userId});
    // The join also drops a user whose shop is gone, so no row is refused like a staff login.
    if (rows.empty() || rows[0].integer(0) != 0) {
        refusal = ApiReply::refused(403, "Only the shop's owner can delete the shop", "OWNER_ONLY");
        return std::nullopt;
    }
    Owner owner{.shopName = rows[0].text(2), .mobile = std::nullopt};
    // Kept as "+919876543210".
    const std::string mobile = rows[0].text(1);
    // The first three characters are cut off, which leaves "9876543210" of the example. A number
    // with another prefix leaves the owner without a mobile, and so on the password's way.
    if (mobile.starts_with("+91")) owner.mobile = MobileNumber::read("91", mobile.substr(3));
    return owner;
}

// Nothing means that no deletion was asked for; callers rely on that to tell a first request from
// a repeated one.
std::optional<std::string> statusOf(SqlConnection& sql, std::int64_t shopId) {
    const SqlRows rows = sql.exec("SELECT status FROM account_deletions WHERE shop_id = ?", {shopId});
    if (rows.empty()) return std::nullopt;
    return rows[0].text(0);
}

Json deletionJson(const std::string& status) { return {{"status", status}, {"last_error", nullptr}}; }

// The query must be an aggregate with one placeholder for the shop: COUNT gives a row even when
// nothing matches, and front() needs that row.
std::int64_t countOf(SqlConnection& sql, const char* query, std::int64_t shopId) {
    return sql.exec(query, {shopId}).front().integer(0);
}

// Records marked as deleted are left out of the count.
std::int64_t recordsOf(SqlConnection& sql, std::int64_t shopId, const char* entity) {
    return sql.exec("SELECT COUNT(*) FROM records WHERE shop_id = ? AND entity = ? AND deleted = 0", {shopId, std::string(entity)})
        .front()
        .integer(0);
}

Json previewOf(SqlConnection& sql, std::int64_t shopId, const Owner& owner) {
    Json reply{{"shop_name", owner.shopName},
               {"otp_available", owner.mobile.has_value()},
               {"counts",
                {{"products", recordsOf(sql, shopId, "product")},
                 {"bills", recordsOf(sql, shopId, "bill")},
                 {"customers", recordsOf(sql, shopId, "customer")},
                 {"staff", countOf(sql, "SELECT COUNT(*) FROM users WHERE shop_id = ? AND is_staff = 1", shopId)},
                 {"devices", countOf(sql, "SELECT COUNT(*) FROM sessions WHERE shop_id = ?", shopId)}}}};
    // The key is there only together with otp_available being true.
    if (owner.mobile) reply["phone_masked"] = owner.mobile->masked();
    return reply;
}

// A GET that can write: with a request noted it erases the shop, which is why it runs as a write
// call even when it only counts.
ApiReply preview(ServerContext& context, const ApiCall& call) {
    std::optional<std::string> erased;  // the shop's name
    ApiReply reply = whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        ApiReply refusal;
        const std::optional<Owner> owner = ownerOf(sql, in, refusal);
        if (!owner) return refusal;
        // Counted before the delete below, so the last answer still tells what the shop held.
        Json answer = previewOf(sql, in.shopId, *owner);
        const std::optional<std::string> status = statusOf(sql, in.shopId);
        if (!status) return ApiReply::ok(answer);
        // The page asks after its request: the shop goes now, in this transaction, whole or not at all.
        const std::int64_t requested =
            sql.exec("SELECT requested_ms FROM account_deletions WHERE shop_id = ?", {in.shopId}).front().integer(0);
        // Keeps the shop's id and name with both times. The request time has to be read before the
        // shop is deleted.
        sql.exec("INSERT INTO deleted_shops (shop_id, shop_name, requested_ms, completed_ms) VALUES (?, ?, ?, ?)",
                 {in.shopId, owner->shopName, requested, context.nowMs()});
        sql.exec("DELETE FROM shops WHERE id = ?", {in.shopId});
        erased = owner->shopName;
        answer["deletion"] = deletionJson("completed");
        return ApiReply::ok(answer);
    });
    // Said once the write call has returned, and only if the deleting branch was reached; the name
    // was copied out because the owner lives inside the callback.
    if (erased) context.say("The shop " + *erased + " is deleted.");
    return reply;
}

// Stores the code's hash in the transaction and sends the code after it, so a slow sender does not
// hold the database. The mobile number is set only once the owner and the limits are passed, and
// so also tells whether there is anything to send.
ApiReply sendOtp(ServerContext& context, const ApiCall& call) {
    const std::string code = randomText("0123456789", 6);
    std::optional<MobileNumber> mobile;
    ApiReply reply = whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        ApiReply refusal;
        const std::optional<Owner> owner = ownerOf(sql, in, refusal);
        if (!owner) return refusal;
        if (!owner->mobile)
            return ApiReply::refused(400, "This account has no mobile number. Confirm with your password.", "NO_MOBILE");
        // Limited both by number and by client address. A refusal returns before the code is
        // stored, so an earlier code stays as it was.
        const TryKey sends[] = {{&kOtpSendsPerNumber, owner->mobile->key()},
                                {&kOtpSendsPerAddress, addressSubject(call.clientAddress)}};
        if (const std::optional<std::int64_t> freeAt = takeTry(sql, sends, context.nowMs()))
            return tooManyTries("Too many OTPs asked for.", *freeAt, context.nowMs());
        mobile = owner->mobile;
        // One row for each shop: a new code replaces the old one, which stops working at once, and
        // the tries start from 0 again. The shop's id is hashed along, as "7:123456" for shop 7,
        // so the same digits give another hash in another shop.
        sql.exec("INSERT INTO deletion_otps (shop_id, code_hash, expires_ms, tries) VALUES (?, ?, ?, 0) "
                 "ON CONFLICT (shop_id) DO UPDATE SET code_hash = excluded.code_hash, expires_ms = excluded.expires_ms, tries = 0",
                 {in.shopId, sha256Hex(std::to_string(in.shopId) + ":" + code), context.nowMs() + kOtpLifeMs});
        return ApiReply::ok({{"sent", true}, {"phone_masked", mobile->masked()}, {"expires_in_sec", kOtpLifeMs / 1000}});
    });
    // Still empty after a refusal, which goes back as it is.
    if (!mobile) return reply;
    const OutgoingMessage message{
        .channel = OutgoingMessage::Channel::sms,
        .to = mobile->key(),
        .text = code + " is your Morvane POS code to DELETE your shop and all its data. Never tell it to anyone.",
        .consoleLine = "Shop deletion OTP for +" + mobile->countryCode + " " + mobile->national + ": " + code,
        .logLine = "Shop deletion OTP for " + mobile->masked(),
        .attachment = std::nullopt};
    // The reply made in the transaction says "sent", so it must not go out when the sending
    // failed. The row written before does no harm to a new ask, which overwrites it.
    if (!context.sender.send(message))
        return ApiReply::refused(503, "Could not send the OTP. Try again in a minute.", "NOT_SENT");
    return reply;
}

// The request, noted once the owner proved who they are.
ApiReply noteRequest(ServerContext& context, SqlConnection& sql, const SignedIn& in, const std::string& shopName) {
    // The code is used up with the request. Both callers have found no earlier request in this
    // same transaction before they come here, so the insert below is the shop's first.
    sql.exec("DELETE FROM deletion_otps WHERE shop_id = ?", {in.shopId});
    sql.exec("INSERT INTO account_deletions (shop_id, status, requested_ms) VALUES (?, 'requested', ?)", {in.shopId, context.nowMs()});
    context.say("Deletion of the shop " + shopName + " requested.");
    return ApiReply::ok({{"deletion", deletionJson("requested")}});
}

ApiReply confirmByOtp(ServerContext& context, SqlConnection& sql, const SignedIn& in, const Owner& owner, const std::string& otp) {
    const SqlRows sent = sql.exec("SELECT code_hash, expires_ms, tries FROM deletion_otps WHERE shop_id = ?", {in.shopId});
    // Without a row this is false before sent[0] is touched. A code is still good in the very
    // millisecond it expires.
    const bool live = !sent.empty() && sent[0].integer(1) >= context.nowMs() && sent[0].integer(2) < kOtpTries;
    // A code that is not live is refused without a comparison, and the answer is the same for a
    // wrong, an expired and a never sent one.
    if (!live || !sameSecret(sha256Hex(std::to_string(in.shopId) + ":" + otp), sent[0].text(0))) {
        // A wrong code counts, so the six digits cannot be walked.
        if (!sent.empty()) sql.exec("UPDATE deletion_otps SET tries = tries + 1 WHERE shop_id = ?", {in.shopId});
        return ApiReply::refused(400, "Wrong or expired OTP", "BAD_OTP");
    }
    return noteRequest(context, sql, in, owner.shopName);
}

// The password is hashed outside any transaction and only while the gate lets it, its tries
// counted with the sign-in's, so a deletion is no way round their limit.
ApiReply confirmByPassword(ServerContext& context, const ApiCall& call) {
    // Held until the function returns, so through the hashing and the second transaction too.
    const std::optional<HashGate::Pass> pass = context.hashing.enter();
    if (!pass) return hashingBusy();
    std::vector<TryKey> tries;
    struct Stored {
        std::string salt, hash;
    };
    std::optional<Stored> stored;
    // The first of two transactions: it checks the caller, takes a try and copies the salt and
    // hash out for the work between them.
    ApiReply first = whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        ApiReply refusal;
        if (!ownerOf(sql, in, refusal)) return refusal;
        if (const std::optional<std::string> status = statusOf(sql, in.shopId))
            return ApiReply::ok({{"deletion", deletionJson(*status)}});
        const SqlRows held =
            sql.exec("SELECT username, COALESCE(password_salt, ''), password_hash FROM users WHERE id = ? AND password_hash IS NOT NULL",
                     {in.userId});
        if (held.empty()) return ApiReply::refused(400, "Wrong password", "BAD_PASSWORD");
        // The name comes from the stored user and not from the request. The keys are kept outside
        // the callback because the second transaction settles the same tries.
        tries = {{&kPasswordTriesPerUser, held[0].text(0)}, {&kPasswordTriesPerAddress, addressSubject(call.clientAddress)}};
        // Taken before the hash is worked out, so guesses sent at the same time each spend a try
        // up front.
        if (const std::optional<std::int64_t> freeAt = takeTry(sql, tries, context.nowMs()))
            return tooManyTries("Too many wrong passwords.", *freeAt, context.nowMs());
        stored = Stored{held[0].text(1), held[0].text(2)};
        return ApiReply::ok(Json::object());
    });
    // Empty after any refusal, and also when a deletion is already noted; in both cases the first
    // reply is the answer.
    if (!stored) return first;
    const bool matches = passwordMatches(call.text("password"), stored->hash, stored->salt);
    return whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        ApiReply refusal;
        // All is asked again, since another call may have changed the owner's row or noted a
        // request while the hash was worked out.
        const std::optional<Owner> owner = ownerOf(sql, in, refusal);
        if (!owner) return refusal;
        if (const std::optional<std::string> status = statusOf(sql, in.shopId))
            return ApiReply::ok({{"deletion", deletionJson(*status)}});
        // A password changed while this one was hashed is not the one that matched.
        const bool still =
            matches && !sql.exec("SELECT id FROM users WHERE id = ? AND password_hash = ?", {in.userId, stored->hash}).empty();
        if (!still) return wrongTry(sql, tries, context.nowMs(), 400, "Wrong password", "BAD_PASSWORD");
        // The right password settles the try taken in the first transaction; the front key is the
        // user's, not the address's.
        forgiveTry(sql, tries, tries.front());
        return noteRequest(context, sql, in, owner->shopName);
    });
}

ApiReply confirm(ServerContext& context, const ApiCall& call) {
    // Compared with end() before it is read, so a missing tick is refused like a false one.
    const auto acknowledged = call.body.find("acknowledged");
    if (call.text("confirm") != "DELETE" || acknowledged == call.body.end() || *acknowledged != Json(true))
        return ApiReply::refused(400, "Type DELETE and tick the box to confirm", "BAD_CONFIRM");
    bool byPassword = false;
    ApiReply reply = whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        ApiReply refusal;
        const std::optional<Owner> owner = ownerOf(sql, in, refusal);
        if (!owner) return refusal;
        // Asked again while one runs: the same request, not a second one.
        if (const std::optional<std::string> status = statusOf(sql, in.shopId))
            return ApiReply::ok({{"deletion", deletionJson(*status)}});
        if (owner->mobile) return confirmByOtp(context, sql, in, *owner, call.text("otp"));
        // Only marked here, because hashing in this callback would keep the transaction open. The
        // empty reply below is dropped for that of the password check.
        byPassword = true;
        return ApiReply::ok(Json::object());
    });
    return byPassword ? confirmByPassword(context, call) : reply;
}

// Reads and answers only: the stored status, or 409 when no request is noted. The erasing itself
// is left to the GET.
ApiReply retry(ServerContext& context, const ApiCall& call) {
    return whenSignedInRead(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        ApiReply refusal;
        if (!ownerOf(sql, in, refusal)) return refusal;
        const std::optional<std::string> status = statusOf(sql, in.shopId);
        if (!status) return ApiReply::refused(409, "There is no deletion to retry", "NO_REQUEST");
        return ApiReply::ok({{"deletion", deletionJson(*status)}});
    });
}

ApiReply post(ServerContext& context, const ApiCall& call) {
    const std::string action = call.text("action");
    if (action == "request_otp") return sendOtp(context, call);
    if (action == "confirm") return confirm(context, call);
    if (action == "retry") return retry(context, call);
    return ApiReply::refused(400, "Unknown deletion action", "BAD_ACTION");
}

}  // namespace

// Both handlers keep a reference to the context, so it must outlive the server's use of them.
void serveAccountDeletionRoutes(ApiServer& server, ServerContext& context) {
    server.on("GET", "/api/account_delete", [&context](const ApiCall& call) { return preview(context, call); });
    server.on("POST", "/api/account_delete", [&context](const ApiCall& call) { return post(context, call); });
}

}  // namespace morvane::server
