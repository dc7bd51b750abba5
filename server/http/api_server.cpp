#include "server/http/api_server.h"

#include <httplib.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "server/http/client_address.h"
#include "server/http/json_building.h"
#include "server/http/kept_connection_server.h"
#include "server/storage/sql_value.h"

namespace morvane::server {

namespace {

constexpr std::size_t kCallsPerConnection = 1'000;

// The Host header when it is a plain host name or address with an optional port, else empty: it
// goes into links the server hands out, never anything a caller could make into markup.
std::string hostOf(const httplib::Request& request) {
    const std::string host = request.get_header_value("Host");
    const bool plain = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    return plain ? host : std::string();
}

ApiCall callOf(const httplib::Request& request, const char* scheme, const std::vector<std::string>& trustedProxies) {
    ApiCall call{.method = request.method, .path = request.path, .query = {}, .token = {}, .pushId = {},
                 .clientAddress = {}, .body = nullptr, .form = {}, .origin = {}};
    for (const auto& [name, part] : request.files) call.form.emplace(name, FormPart{part.content, !part.filename.empty()});
    if (const std::string host = hostOf(request); !host.empty()) call.origin = std::string(scheme).append("://").append(host);
    for (const auto& [key, value] : request.params) call.query.emplace(key, value);
    const std::string token = request.get_header_value("X-Api-Token");
    const std::string bearer = request.get_header_value("Authorization");
    // The token goes twice; a call whose two copies differ is not taken as signed in.
    if (!token.empty() && bearer == "Bearer " + token) call.token = token;
    call.pushId = request.get_header_value("X-Sync-Push-Id");
    std::vector<std::string> forwardedFor;
    for (std::size_t i = 0, count = request.get_header_value_count("X-Forwarded-For"); i < count; ++i)
        forwardedFor.push_back(request.get_header_value("X-Forwarded-For", i));
    call.clientAddress = clientAddressOf(request.remote_addr, forwardedFor, trustedProxies);
    if (!request.body.empty()) call.body = parsedJson(request.body);
    if (call.body.is_discarded()) call.body = nullptr;
    return call;
}

std::string openSslError() {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return text;
}

std::unique_ptr<httplib::Server> httpServer(const std::optional<ApiServer::Tls>& tls) {
    if (!tls) return std::make_unique<KeptConnectionServer>();
    std::string problem;
    auto server = std::make_unique<httplib::SSLServer>([&tls, &problem](SSL_CTX& context) {
        SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
        if (SSL_CTX_use_certificate_chain_file(&context, tls->certificate.c_str()) != 1)
            problem = "the certificate " + tls->certificate.string() + " cannot be used: " + openSslError();
        else if (SSL_CTX_use_PrivateKey_file(&context, tls->key.c_str(), SSL_FILETYPE_PEM) != 1 ||
                 SSL_CTX_check_private_key(&context) != 1)
            problem = ERR_GET_REASON(ERR_peek_last_error()) == X509_R_KEY_VALUES_MISMATCH
                          ? "the key " + tls->key.string() + " is not the key of " + tls->certificate.string()
                          : "the key " + tls->key.string() + " cannot be used: " + openSslError();
        return problem.empty();
    });
    if (!problem.empty() || !server->is_valid())
        throw std::runtime_error(problem.empty() ? "TLS cannot be set up: " + openSslError() : problem);
    return server;
}

}  // namespace

ApiServer::ApiServer(Limits limits, const std::optional<Tls>& tls) : m_http(httpServer(tls)), m_secure(tls.has_value()) {
    const std::size_t threads = limits.threads;
    m_http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // A connection closed after a few calls comes straight back to the end of the queue, and a
    // connection over TLS makes its handshake again: counters that push and pull all day keep theirs.
    m_http->set_keep_alive_max_count(kCallsPerConnection);
    m_http->set_socket_options([this](int socket) {
        httplib::default_socket_options(socket);
        m_listening = socket;
    });
    m_http->set_payload_max_length(limits.maxBodyBytes);
    m_http->set_read_timeout(30, 0);
    m_http->set_write_timeout(30, 0);
    // A reply goes out in two writes, its head and its body: without this the body waited for the
    // counter's delayed acknowledgement of the head, some 40 ms on every call.
    m_http->set_tcp_nodelay(true);
    m_http->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return;
        const char* error = response.status == 413 ? "The request is too large" : "No such call";
        response.set_content(Json{{"ok", false}, {"error", error}}.dump(), "application/json");
    });
    m_http->set_pre_routing_handler([this](const httplib::Request& in, httplib::Response& out) {
        if (in.method == "GET" || !m_refuseWrites) return httplib::Server::HandlerResponse::Unhandled;
        const std::optional<std::string> reason = m_refuseWrites();
        if (!reason) return httplib::Server::HandlerResponse::Unhandled;
        out.status = 507;
        out.set_content(ApiReply::refused(507, reason->c_str(), "DISK_LOW").body.dump(), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });
}

ApiServer::~ApiServer() = default;

void ApiServer::answer(const Handler& handler, const void* request, void* response) const {
    const auto& in = *static_cast<const httplib::Request*>(request);
    auto& out = *static_cast<httplib::Response*>(response);
    ApiReply reply;
    try {
        reply = handler(callOf(in, m_secure ? "https" : "http", m_trustedProxies));
    } catch (const SqlError& error) {
        if (m_log) m_log(in.method + " " + in.path + ": " + error.what());
        // Nothing of the call was kept; a full disk is said as such, so the shop knows what to mend,
        // and the counter keeps the change to send again.
        reply = error.kind() == SqlError::Kind::full
                    ? ApiReply::refused(507, "The server's disk is full: nothing was saved", "DISK_FULL")
                    : ApiReply::refused(503, "The server's database could not save that now", "NOT_SAVED");
    } catch (const std::exception& error) {
        if (m_log) m_log(in.method + " " + in.path + ": " + error.what());
        reply = ApiReply::refused(500, "The server could not do that now", "SERVER_ERROR");
    }
    out.status = reply.status;
    if (reply.retryAfterSeconds > 0) out.set_header("Retry-After", std::to_string(reply.retryAfterSeconds));
    if (!reply.bytes.empty())
        out.set_content(reply.bytes, reply.contentType.c_str());
    else
        out.set_content(reply.body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void ApiServer::on(const std::string& method, const std::string& path, Handler handler) {
    const auto route = [this, handler = std::move(handler)](const httplib::Request& in, httplib::Response& out) {
        answer(handler, &in, &out);
    };
    if (method == "GET")
        m_http->Get(path, route);
    else
        m_http->Post(path, route);
}

int ApiServer::bind(const std::string& host, int port) {
    const int bound = port == 0 ? m_http->bind_to_any_port(host) : m_http->bind_to_port(host, port) ? port : -1;
    // The library listens with a queue of 5 connections not yet taken: when many counters connect
    // at once, the rest of their first packets are dropped and sent again a second later. Listening
    // again on the bound socket lengthens the queue to the system's limit.
    if (bound > 0 && ::listen(m_listening, SOMAXCONN) != 0) return -1;
    return bound;
}

bool ApiServer::serve() { return m_http->listen_after_bind(); }

void ApiServer::stop() {
    if (auto* plain = dynamic_cast<KeptConnectionServer*>(m_http.get()))
        plain->stopServing();
    else
        m_http->stop();
}

}  // namespace morvane::server
