/*
 * Registers the health call, whose handler probes the database and reads the disk's state afresh
 * on each request, then folds both into one status and a JSON body. The handler keeps references
 * to the context and the disk, so both must outlive the serving of calls.
 */
#include "server/health/health_route.h"

#include <exception>

#include "server/http/api_server.h"
#include "server/server_context.h"
#include "server/storage/database.h"
#include "server/storage/disk_space.h"

namespace morvane::server {

void serveHealthRoute(ApiServer& api, ServerContext& context, const DiskSpace& disk) {
    api.on("GET", "/health", [&context, &disk](const ApiCall&) {
        bool databaseAnswers = true;
        try {
            // A throw here becomes a field of the reply; left uncaught, it would end in
            // ApiServer's general error answer without the disk's state.
            context.database.read([](SqlConnection& connection) { connection.exec("SELECT 1"); });
        } catch (const std::exception& error) {
            databaseAnswers = false;
            context.say("health: the database does not answer: " + std::string(error.what()));
        }
        const std::optional<std::uint64_t> freeMb = disk.freeMb();
        const bool roomy = !disk.lowDiskRefusal();
        Json body{{"ok", databaseAnswers && roomy},
                  {"database", databaseAnswers ? "ok" : "unreachable"},
                  {"disk", roomy ? "ok" : "low"},
                  {"min_free_disk_mb", disk.minimumFreeMb()}};
        // The figure is left out when the free space is unknown; the verdict on the disk comes
        // from lowDiskRefusal alone.
        if (freeMb) body["free_disk_mb"] = *freeMb;
        return ApiReply{databaseAnswers && roomy ? 200 : 503, std::move(body), {}, {}};
    });
}

}  // namespace morvane::server
