#include "server/http/kept_connection_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace morvane::server {

namespace {

int millisecondsOf(time_t seconds, time_t microseconds) {
    const long long ms = static_cast<long long>(seconds) * 1000 + microseconds / 1000;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Makes a system call again for as long as a signal interrupts it, and gives its last result.
template <class SystemCall>
auto retriedOnSignal(SystemCall call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

// Polls `fd` for `events`; > 0 when ready, 0 at the time-out, < 0 on error.
int pollFor(int fd, short events, int timeoutMs) {
    pollfd one{fd, events, 0};
    return retriedOnSignal([&] { return ::poll(&one, 1, timeoutMs); });
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
        port = ntohs(v6.sin6_port);
    }
    ip = text.data();
}

// One connection's bytes, read a buffer at a time: the library reads a call's head byte by byte.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int socket, int readTimeoutMs, int writeTimeoutMs)
        : m_socket(socket), m_readTimeoutMs(readTimeoutMs), m_writeTimeoutMs(writeTimeoutMs) {}

    // Waits for the next call, or the rest of one already begun, without waking before it comes:
    // false when none came within `idleMs` or `stopped` became readable.
    bool awaitNextCall(int idleMs, int stopped) const {
        if (m_next < m_end) return true;
        std::array<pollfd, 2> watched{pollfd{m_socket, POLLIN, 0}, pollfd{stopped, POLLIN, 0}};
        const int ready = retriedOnSignal([&] { return ::poll(watched.data(), watched.size(), idleMs); });
        // A peer that closed is readable too: the library reads its end and lets it go.
        return ready > 0 && watched[1].revents == 0 && watched[0].revents != 0;
    }

    bool is_readable() const override { return m_next < m_end || pollFor(m_socket, POLLIN, m_readTimeoutMs) > 0; }
    bool is_writable() const override { return pollFor(m_socket, POLLOUT, m_writeTimeoutMs) > 0; }

    ssize_t read(char* into, size_t size) override {
        if (m_next == m_end) {
            if (!is_readable()) return -1;
            const ssize_t got = receive(m_buffer.data(), m_buffer.size());
            if (got <= 0) return got;
            m_next = 0;
            m_end = static_cast<std::size_t>(got);
        }
        const std::size_t taken = std::min(size, m_end - m_next);
        std::memcpy(into, m_buffer.data() + m_next, taken);
        m_next += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* from, size_t size) override {
        if (!is_writable()) return -1;
        return retriedOnSignal([&] { return ::send(m_socket, from, size, MSG_NOSIGNAL); });
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { peerOrSelf(false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { peerOrSelf(true, ip, port); }
    socket_t socket() const override { return m_socket; }

private:
    ssize_t receive(char* into, size_t size) const {
        return retriedOnSignal([&] { return ::recv(m_socket, into, size, 0); });
    }

    void peerOrSelf(bool self, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int named = self ? ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length)
                               : ::getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        if (named == 0) addressOf(address, ip, port);
    }

    int m_socket;
    int m_readTimeoutMs;   // for the rest of a call begun
    int m_writeTimeoutMs;  // for the peer to take more of a reply
    std::array<char, 4096> m_buffer{};
    std::size_t m_next = 0;  // the first byte of m_buffer not yet read
    std::size_t m_end = 0;   // past the last byte received
};

}  // namespace

KeptConnectionServer::KeptConnectionServer() : m_stopped(::eventfd(0, EFD_CLOEXEC)) {
    if (m_stopped < 0) throw std::runtime_error(std::string("the server cannot make its stop signal: ") + std::strerror(errno));
}

KeptConnectionServer::~KeptConnectionServer() { ::close(m_stopped); }

void KeptConnectionServer::stopServing() {
    stop();
    const std::uint64_t one = 1;
    // Never read back: every connection's poll sees it from now on.
    [[maybe_unused]] const ssize_t written = ::write(m_stopped, &one, sizeof one);
}

bool KeptConnectionServer::process_and_close_socket(socket_t sock) {
    ConnectionStream stream(sock, millisecondsOf(read_timeout_sec_, read_timeout_usec_),
                            millisecondsOf(write_timeout_sec_, write_timeout_usec_));
    const int idleMs = millisecondsOf(keep_alive_timeout_sec_, 0);
    bool served = false;
    for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        if (!stream.awaitNextCall(idleMs, m_stopped)) break;
        bool closed = false;
        // The last call the connection may carry tells the peer it closes.
        served = process_request(stream, left == 1, closed, nullptr);
        if (!served || closed) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

}  // namespace morvane::server
