// Two computers of a shop's network for a process test: two network namespaces of their own,
// joined by a veth pair, the server's at 10.77.0.1 and the counter's at 10.77.0.2. Needs root
// (CAP_SYS_ADMIN and CAP_NET_ADMIN); gone with the object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace morvane::server::testing {

class ShopNetwork final {
public:
    static constexpr const char* kServerAddress = "10.77.0.1";
    static constexpr const char* kCounterAddress = "10.77.0.2";

    // Made, or why it cannot be made here (not root, no namespaces in this container).
    static std::unique_ptr<ShopNetwork> make(std::string& whyNot);
    ~ShopNetwork();
    ShopNetwork(const ShopNetwork&) = delete;
    ShopNetwork& operator=(const ShopNetwork&) = delete;

    // The words before a program that runs it on that computer ("ip netns exec …").
    std::vector<std::string> onServer() const { return inNamespace(m_server); }
    std::vector<std::string> onCounter() const { return inNamespace(m_counter); }
    // Runs `work` on a thread of this process that sits on the counter's computer, and waits for it.
    void fromCounter(const std::function<void()>& work) const;

private:
    ShopNetwork(std::string server, std::string counter) : m_server(std::move(server)), m_counter(std::move(counter)) {}
    static std::vector<std::string> inNamespace(const std::string& name) { return {"ip", "netns", "exec", name}; }

    std::string m_server;   // the namespaces' names, of this test process alone
    std::string m_counter;
};

}  // namespace morvane::server::testing
