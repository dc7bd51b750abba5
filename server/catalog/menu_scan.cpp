/*
 * Answers a signed-in counter's menu photo with a refusal in every case: 400 when the upload
 * itself is wrong, 501 when it is a photo within the limit.
 */
#include "server/catalog/menu_scan.h"

#include "server/http/api_server.h"
#include "server/server_context.h"
#include "server/signed_in_call.h"

namespace morvane::server {

namespace {

constexpr std::size_t kPhotoLimit = 12 * 1024 * 1024;

// Goes by the first bytes, the JPEG or PNG signature, and not by the file name or content type the
// client states.
bool isPhoto(const std::string& bytes) { return bytes.starts_with("\xff\xd8\xff") || bytes.starts_with("\x89PNG\r\n\x1a\n"); }

ApiReply scan(ServerContext& context, const ApiCall& call) {
    return whenSignedInRead(context, call, [&](SqlConnection&, const SignedIn&) {
        if (call.formText("action") != "scan") return ApiReply::refused(400, "Unknown action.", "BAD_ACTION");
        const auto image = call.form.find("image");
        if (image == call.form.end() || !image->second.isFile || !isPhoto(image->second.body))
            return ApiReply::refused(400, "That file is not a photo.", "NOT_A_PHOTO");
        // Exactly 12 MiB still passes; one byte more is refused. The signature is tested first, so
        // a huge file that is no photo gets NOT_A_PHOTO.
        if (image->second.body.size() > kPhotoLimit) return ApiReply::refused(400, "The photo is too large.", "TOO_LARGE");
        return ApiReply::refused(501, "This server cannot read menu photos. Add the items by hand.", "SCAN_UNAVAILABLE");
    });
}

}  // namespace

void serveMenuScanRoutes(ApiServer& server, ServerContext& context) {
    server.on("POST", "/api/menu_scan", [&context](const ApiCall& call) { return scan(context, call); });
}

}  // namespace morvane::server
