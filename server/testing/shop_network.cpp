/*
 * Builds two network namespaces joined by a virtual Ethernet pair by running the ip command, so
 * that a test can act as a counter on another machine than the server. make either returns the
 * finished network or returns null and says in whyNot what stood in the way. fromCounter then runs
 * a piece of work inside the counter's namespace, and the destructor deletes both namespaces.
 */
#include "server/testing/shop_network.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "server/testing/child_command.h"

extern char** environ;

namespace morvane::server::testing {

namespace {

// `ip` with `arguments`, its output left to the test's; its exit status.
int runIp(const std::vector<std::string>& arguments) {
    const ChildCommand command({}, "ip", arguments);
    pid_t child = -1;
    if (posix_spawnp(&child, command.file(), nullptr, nullptr, command.argv(), environ) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::unique_ptr<ShopNetwork> ShopNetwork::make(std::string& whyNot) {
    if (geteuid() != 0) {
        whyNot = "network namespaces need root, and this test runs as user " + std::to_string(geteuid());
        return nullptr;
    }
    // The process id keeps the names of test programs running at once apart; with at most 7 digits
    // on Linux, a link name such as mvs4194304 has 10 characters.
    const std::string tag = std::to_string(getpid());
    // Owned before the first step runs, so a return halfway deletes whatever was already made.
    std::unique_ptr<ShopNetwork> network(new ShopNetwork("morvane-server-" + tag, "morvane-counter-" + tag));
    const std::string serverLink = "mvs" + tag;  // a link's name holds 15 characters at most
    const std::string counterLink = "mvc" + tag;
    // The order matters: the namespaces exist before the link puts an end in each, and the link
    // before its ends get addresses.
    const std::vector<std::vector<std::string>> steps = {
        {"netns", "add", network->m_server},
        {"netns", "add", network->m_counter},
        {"link", "add", serverLink, "netns", network->m_server, "type", "veth", "peer", "name", counterLink, "netns", network->m_counter},
        {"-n", network->m_server, "addr", "add", std::string(kServerAddress) + "/24", "dev", serverLink},
        {"-n", network->m_counter, "addr", "add", std::string(kCounterAddress) + "/24", "dev", counterLink},
        {"-n", network->m_server, "link", "set", serverLink, "up"},
        {"-n", network->m_counter, "link", "set", counterLink, "up"},
        {"-n", network->m_server, "link", "set", "lo", "up"},
        {"-n", network->m_counter, "link", "set", "lo", "up"},
    };
    for (const std::vector<std::string>& step : steps) {
        if (runIp(step) == 0) continue;
        whyNot = "network namespaces cannot be made here: ip";
        for (const std::string& word : step) whyNot += " " + word;
        whyNot += " failed";
        return nullptr;
    }
    return network;
}

ShopNetwork::~ShopNetwork() {
    // The veth pair goes with its namespaces.
    for (const std::string& name : {m_server, m_counter}) runIp({"netns", "delete", name});
}

void ShopNetwork::fromCounter(const std::function<void()>& work) const {
    // An exception leaving a thread's function would end the program, so it is carried over and
    // thrown again in the caller.
    std::exception_ptr failure;
    std::thread on([&] {
        try {
            // A thread's own network namespace: the test's other threads stay where they are.
            const int fd = open(("/run/netns/" + m_counter).c_str(), O_RDONLY | O_CLOEXEC);
            const bool entered = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
            if (fd >= 0) close(fd);
            if (!entered) throw std::runtime_error("cannot enter the counter's namespace");
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Waiting here keeps the captured references alive for as long as the thread uses them.
    on.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace morvane::server::testing
