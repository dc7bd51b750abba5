/*
 * Drives the server from a test in two ways: over HTTP on a client the caller holds, and as a
 * child process run to its end. The token signInToken gets is what pulledBills sends, while
 * offlineBills only builds JSON and calls nothing. A refused sign-in comes back as an empty
 * string, but a refused pull throws.
 */
#include "server/testing/program_calls.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "server/process/process_calls.h"
#include "server/testing/child_command.h"
#include "tests/support/build_folder_path.h"

namespace morvane::server::testing {

using Json = nlohmann::ordered_json;

std::string signInToken(httplib::Client& client, const ServerProcess& server) {
    const auto [username, password] = server.passwordSignIn();
    const auto in = client.Post("/api/login", Json{{"username", username}, {"password", password}}.dump(), "application/json");
    if (!in || in->status != 200) return {};
    return Json::parse(in->body)["token"];
}

// With pushId "p", counter 2, firstNumber 7 and count 2, the ids are pb0 and pb1, the numbers
// INV-C002-7 and INV-C002-8, the totals 10 and 20.
Json offlineBills(const std::string& pushId, int counter, int firstNumber, int count) {
    Json bills = Json::array();
    for (int b = 0; b < count; ++b)
        bills.push_back({{"id", pushId + "b" + std::to_string(b)},
                         {"bill_no", "INV-C00" + std::to_string(counter) + "-" + std::to_string(firstNumber + b)},
                         {"total", 10 * (b + 1)},
                         {"base_version", 0},
                         {"updated_at_ms", 1'767'225'600'000}});
    return bills;
}

std::map<std::string, std::string> pulledBills(httplib::Client& client, const std::string& token) {
    const auto snapshot = client.Get("/api/sync_pull?since_ms=0&media=meta&include_images=1", signedIn(token));
    if (!snapshot || snapshot->status != 200)
        throw std::runtime_error("the pull was refused: " + (snapshot ? snapshot->body : httplib::to_string(snapshot.error())));
    std::map<std::string, std::string> bills;
    const Json pulled = Json::parse(snapshot->body);
    for (const Json& bill : pulled["bills"]) bills[bill["id"]] = bill["bill_no"];
    return bills;
}

int runProgram(const std::vector<std::string>& arguments, std::string& output) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe for the program's output");
    const ChildCommand command({}, test::buildFolderPath(MORVANE_SERVER_PROGRAM), arguments);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv(command.file(), command.argv());
        _exit(127);
    }
    // While the parent held a write end of its own, the read below would never meet the end of the
    // output.
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    // Waiting comes after the pipe is drained: a child blocked on a full pipe would never exit.
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace morvane::server::testing
