// The shop's back-office server put together: its database brought up to the schema, its TLS
// certificate (made at the first start when the shop has none), every route of the API on a pool
// of threads.
#pragma once

#include <memory>
#include <string>

#include "server/accounts/hash_gate.h"
#include "server/accounts/known_sessions.h"
#include "server/config/server_config.h"
#include "server/http/api_server.h"
#include "server/messaging/message_sender.h"
#include "server/server_context.h"
#include "server/storage/database.h"
#include "server/storage/disk_space.h"

namespace morvane::server {

class BackOfficeServer final {
public:
    // Opens and migrates the database, makes or reads the certificate and binds the address;
    // throws std::runtime_error (an SqlError among them) saying what failed.
    BackOfficeServer(const ServerConfig& config, std::function<std::int64_t()> nowMs,
                     std::function<void(const std::string&)> say);
    BackOfficeServer(const BackOfficeServer&) = delete;
    BackOfficeServer& operator=(const BackOfficeServer&) = delete;

    int port() const { return m_port; }
    // "https://address:port", or "http://…" on plain HTTP.
    std::string url() const;
    // The SHA-256 fingerprint of the certificate served; empty on plain HTTP.
    const std::string& fingerprint() const { return m_fingerprint; }
    Database& database() { return m_database; }
    HashGate& hashGate() { return m_hashGate; }

    // Answers calls until `stop` (from another thread or a signal's handler thread).
    void serve();
    // Takes no new call; the calls already begun are answered before `serve` returns.
    void stop() { m_api.stop(); }

private:
    Database m_database;
    std::unique_ptr<MessageSender> m_sender;
    HashGate m_hashGate;
    KnownSessions m_sessions;
    ServerContext m_context;
    DiskSpace m_disk;
    std::string m_fingerprint;
    ApiServer m_api;
    std::string m_scheme;
    std::string m_host;
    int m_port = -1;
};

}  // namespace morvane::server
