// What the demo server remembers between its starts: the accounts with their shops, and the
// sessions it issued. Kept in one JSON file that is replaced whole on every change.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <expected>

namespace morvane::demo {

struct DemoAccount {
    int id = 0;
    QString username{};    // the password account's own; an OTP account's national number
    QString mobile{};      // DemoMobile::key() of an account made by OTP; empty for the password one
    QString shopName{};    // empty until the owner names the shop
    QString businessType{};  // empty until the owner picks one
    bool profilePending = false;  // signed up by OTP, shop name and type not given yet
    // Only the password account: PBKDF2 of its password, never the password itself.
    QByteArray passwordSalt{};
    QByteArray passwordHash{};

    friend bool operator==(const DemoAccount&, const DemoAccount&) = default;
};

// One signed-in device: what its sign-in said of itself, and when.
struct DemoSession {
    int account = 0;
    int row = 0;  // the number the device list shows and removal names; unique over all sessions
    QString deviceId{};
    QString deviceName{};
    QString platform{};
    QString appVersion{};
    QString createdAt{};   // ISO 8601 UTC
    QString lastSeenAt{};  // ISO 8601 UTC

    friend bool operator==(const DemoSession&, const DemoSession&) = default;
};

struct DemoState {
    QList<DemoAccount> accounts;
    QHash<QByteArray, DemoSession> sessions;  // SHA-256 of a session token → its session

    friend bool operator==(const DemoState&, const DemoState&) = default;
};

// The state in `file`; an empty state when there is no file yet. A file that cannot be read or
// understood is an error naming it, so a damaged state is never taken for a fresh one and
// written over.
std::expected<DemoState, QString> readDemoState(const QString& file);

// Writes the whole state to a temporary file beside `file`, syncs it and renames it over `file`,
// then syncs the folder: a stop at any moment leaves the old state or the new one.
std::expected<void, QString> writeDemoState(const QString& file, const DemoState& state);

}  // namespace morvane::demo
