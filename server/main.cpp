// The shop's back-office server. Prints its address, the password sign-in when it made one, and
// every OTP it would send; keeps everything in its database (by default one SQLite file in the
// user's data folder). Stops cleanly on SIGINT and SIGTERM.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <thread>

#include <chrono>

#include "server/accounts/accounts.h"
#include "server/back_office_server.h"
#include "server/storage/private_files.h"

namespace {

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);  // read by whoever started us, line by line
}

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// ~/.local/share/morvane/back-office/server.sqlite, or under $XDG_DATA_HOME.
std::filesystem::path defaultDatabase() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::filesystem::path root = data && *data ? std::filesystem::path(data)
                                                     : std::filesystem::path(home ? home : ".") / ".local" / "share";
    return root / "morvane" / "back-office" / "server.sqlite";
}

// The database as the terminal may show it: a PostgreSQL URL without its user and password.
std::string whereKept(const morvane::server::DatabaseUrl& url) {
    if (url.dialect == morvane::server::SqlDialect::sqlite) return url.target;
    const std::size_t at = url.target.rfind('@');
    const std::size_t scheme = url.target.find("://");
    return "PostgreSQL at " + url.target.substr(at != std::string::npos ? at + 1 : scheme + 3);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace morvane::server;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::filesystem::path fallback = defaultDatabase();
    const std::expected<ServerConfig, std::string> config = ServerConfig::fromArguments(arguments, fallback.string());
    if (!config) {
        std::fprintf(stderr, "morvane-server: %s\n%s\n", config.error().c_str(), kServerUsage);
        return 2;
    }
    // The signals are taken by a thread of their own, which asks the server to stop; every other
    // thread, the answering ones among them, inherits the mask.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // Whatever the server writes (its database, and any file beside it) is the user's alone.
        umask(077);
        if (config->database.dialect == SqlDialect::sqlite)
            if (const std::optional<std::string> open = preparePrivateFolder(
                    std::filesystem::absolute(config->database.target).parent_path(), config->database.target == fallback.string()))
                say("Careful: " + *open + ".");
        BackOfficeServer server(*config, nowMs, say);
        const PasswordSignIn signIn = ensurePasswordAccount(server.database(), config->newPassword, nowMs());
        std::thread stopper([&server, stopping] {
            int signal = 0;
            sigwait(&stopping, &signal);
            server.stop();
        });
        stopper.detach();
        say("MORVANE_SERVER_URL=" + server.url());
        say("The shop's back-office server, keeping its data in " + whereKept(config->database) + ".");
        if (!signIn.password.empty())
            say("Sign in with username " + signIn.username + " and password " + signIn.password +
                " (told only now: start with --new-password for another), or by OTP: the codes appear here.");
        else
            say("Sign in with username " + signIn.username + " and its password, or by OTP: the codes appear here.");
        server.serve();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morvane-server: %s\n", error.what());
        return 1;
    }
}
