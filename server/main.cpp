// The shop's back-office server. Prints its address, the fingerprint of its certificate, the
// password sign-in when it made one, and every OTP it would send; keeps everything in its
// database (by default one SQLite file in its data folder). "backup FILE" and "restore FILE"
// copy that database out and back. Stops on SIGINT and SIGTERM once the calls begun are answered.
#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <thread>

#include "server/accounts/accounts.h"
#include "server/back_office_server.h"
#include "server/backup/database_backup.h"
#include "server/log/server_log.h"
#include "server/storage/private_files.h"

namespace {

using namespace morvane::server;

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The user's data folder: $XDG_DATA_HOME, or ~/.local/share.
std::filesystem::path userDataRoot() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    return data && *data ? std::filesystem::path(data) : std::filesystem::path(home ? home : ".") / ".local" / "share";
}

// ~/.local/share/MorvanePOS/back-office, or under $XDG_DATA_HOME: in the counter's own folder.
std::filesystem::path defaultDataFolder() {
    return userDataRoot() / "MorvanePOS" / "back-office";
}

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::filesystem::path relative = std::filesystem::absolute(path).lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// An earlier version kept its default data folder under "morvane": it moves once, by rename,
// before anything opens it, so that the shop carries on where it was; a configuration that still
// names a file in it keeps it there.
void carryOverEarlierDataFolder(const ServerConfig& config) {
    namespace fs = std::filesystem;
    const fs::path earlier = userDataRoot() / "morvane" / "back-office";
    const fs::path now = defaultDataFolder();
    std::error_code error;
    if (config.dataFolder != now || fs::exists(now, error) || !fs::is_directory(earlier, error)) return;
    if ((config.database.dialect == SqlDialect::sqlite && isInside(config.database.target, earlier)) ||
        (!config.logFile.empty() && isInside(config.logFile, earlier)))
        return;
    fs::create_directories(now.parent_path(), error);
    fs::rename(earlier, now, error);
    if (error) {
        std::fprintf(stderr, "The back office's data stays in %s: it could not be moved to %s (%s).\n",
                     earlier.c_str(), now.c_str(), error.message().c_str());
        return;
    }
    fs::remove(earlier.parent_path(), error);  // only when nothing else is left in it
}

// The folder of one of the server's own files, made 0700 where it is made (and so its default data
// folder, whatever it was); a folder the shop named and left open to others is said once.
void prepareFolderOf(const std::filesystem::path& file, const std::function<void(const std::string&)>& say) {
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    if (const std::optional<std::string> open = preparePrivateFolder(folder, folder == defaultDataFolder()))
        say("Careful: " + *open + ".");
}

// The database as the terminal may show it: a PostgreSQL URL without its user and password.
std::string whereKept(const DatabaseUrl& url) {
    if (url.dialect == SqlDialect::sqlite) return url.target;
    const std::size_t at = url.target.rfind('@');
    const std::size_t scheme = url.target.find("://");
    return "PostgreSQL at " + url.target.substr(at != std::string::npos ? at + 1 : scheme + 3);
}

int serve(const ServerConfig& config) {
    // The signals are taken by a thread of their own, which asks the server to stop; every other
    // thread, the answering ones among them, inherits the mask.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    const auto toTerminal = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    if (!config.logFile.empty()) prepareFolderOf(config.logFile, toTerminal);
    // Every HTTP thread that answers a call takes a malloc arena of its own and keeps what it freed
    // there: with four HTTP threads for each call answered at once, a PostgreSQL server held 555 MB
    // after a month of pushes of a hundred bills. As many arenas as calls answered at once.
    mallopt(M_ARENA_MAX, static_cast<int>(config.threads));
    ServerLog log(config.logFile);
    const auto say = [&log](const std::string& line) { log.say(line); };
    if (config.database.dialect == SqlDialect::sqlite) prepareFolderOf(config.database.target, say);
    if (config.usesMadeCertificate()) prepareFolderOf(config.certificatePath(), say);
    BackOfficeServer server(config, nowMs, say);
    const PasswordSignIn signIn = ensurePasswordAccount(server.database(), config.newPassword, nowMs());
    std::thread stopper([&server, &log, stopping] {
        int signal = 0;
        sigwait(&stopping, &signal);
        log.say("Stopping: the calls already begun are answered first.");
        server.stop();
    });
    stopper.detach();
    say("MORVANE_SERVER_URL=" + server.url());
    say("The shop's back-office server, keeping its data in " + whereKept(config.database) + ".");
    if (!server.fingerprint().empty())
        say("Its TLS certificate has the SHA-256 fingerprint " + server.fingerprint() +
            ": a counter asked to trust it must show the same.");
    // A server with a sender of its own sends the codes to the phones and never prints them.
    const std::string byOtp = config.sender.kind == MessageSenderConfig::Kind::console ? "or by OTP: the codes appear here."
                                                                                        : "or by OTP, sent to the phone.";
    if (!signIn.password.empty())
        say("Sign in with username " + signIn.username + " and password " + signIn.password +
            " (told only now: start with --new-password for another), " + byOtp);
    else
        say("Sign in with username " + signIn.username + " and its password, " + byOtp);
    server.serve();
    say("Stopped.");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::expected<ServerCommand, std::string> command =
        ServerCommand::parse(std::vector<std::string>(argv + 1, argv + argc), defaultDataFolder());
    if (!command) {
        std::fprintf(stderr, "morvane-server: %s\n(morvane-server --help tells every option)\n", command.error().c_str());
        return 2;
    }
    // Whatever the server writes (its database, its key, its backups, its log) is its user's alone.
    umask(077);
    carryOverEarlierDataFolder(command->config);
    try {
        switch (command->action) {
        case ServerCommand::Action::help:
            std::printf("%s\n", kServerUsage);
            return 0;
        case ServerCommand::Action::version:
            std::printf("morvane-server %s\n", MORVANE_SERVER_VERSION);
            return 0;
        case ServerCommand::Action::backup:
            prepareFolderOf(command->file, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
            backUpDatabase(command->config.database, command->file);
            std::printf("Backed up %s into %s.\n", whereKept(command->config.database).c_str(), command->file.c_str());
            return 0;
        case ServerCommand::Action::restore:
            if (command->config.database.dialect == SqlDialect::sqlite)
                prepareFolderOf(command->config.database.target, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
            restoreDatabase(command->config.database, command->file);
            std::printf("Restored %s from %s.\n", whereKept(command->config.database).c_str(), command->file.c_str());
            return 0;
        case ServerCommand::Action::serve:
            return serve(command->config);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morvane-server: %s\n", error.what());
    }
    return 1;
}
