/*
 * Posts menu photos as multipart forms on each backend and checks which refusal comes back: 501
 * for a proper photo, 400 with its own code for a wrong upload, 401 without a valid session.
 */
#include <gtest/gtest.h>

#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using testing::Answer;
using testing::Backend;
using testing::FormField;
using testing::ServerRig;

// Only the leading signature bytes count to the server, so plain text after them passes as a
// photo.
const std::string kJpeg = std::string("\xff\xd8\xff\xe0", 4) + "menu card";

// The image is sent as application/octet-stream, so a case passes or fails by its bytes alone.
std::vector<FormField> scanOf(const std::string& photo, const std::string& action = "scan") {
    return {{"action", action, {}, {}},
            {"business_type", "restaurant", {}, {}},
            {"app_language", "en", {}, {}},
            {"image", photo, "menu.jpg", "application/octet-stream"}};
}

class MenuScanTest : public ::testing::TestWithParam<Backend> {
protected:
    ServerRig rig{GetParam()};
};

TEST_P(MenuScanTest, APhotoIsNeverAnsweredWithItemsThePhotoDoesNotHold) {
    const std::string counter = rig.signUp("9876543210", "Anand Cafe", "counter-1");
    const Answer answer = rig.postForm("/api/menu_scan", scanOf(kJpeg), counter);
    EXPECT_EQ(answer.status, 501);
    EXPECT_EQ(answer.body["code"], "SCAN_UNAVAILABLE");
    EXPECT_EQ(answer.body["error"], "This server cannot read menu photos. Add the items by hand.");
    // An "items" key, even an empty one, would fail here.
    EXPECT_FALSE(answer.body.contains("items"));
}

TEST_P(MenuScanTest, AnUploadNoReaderWouldTakeIsRefusedAsSuch) {
    const std::string counter = rig.signUp("9876543210");
    struct Case {
        const char* name;
        std::vector<FormField> form;
        const char* code;
    };
    // Each case spoils one thing and leaves the rest valid, so its code can come from that check
    // only. The large photo is 13 bytes over the limit: 4 of signature and 9 of text before the 12
    // MiB of filling.
    const Case cases[] = {
        {"another action", scanOf(kJpeg, "translate"), "BAD_ACTION"},
        {"a file that is no photo", scanOf("%PDF-1.4"), "NOT_A_PHOTO"},
        {"a photo too large", scanOf(kJpeg + std::string(12 * 1024 * 1024, 'x')), "TOO_LARGE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer refused = rig.postForm("/api/menu_scan", c.form, counter);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.body["code"], c.code);
    }
    // The form is a proper one, so the 401 shows that the session is judged before the upload.
    EXPECT_EQ(rig.postForm("/api/menu_scan", scanOf(kJpeg), "not-a-session").status, 401);
}

INSTANTIATE_TEST_SUITE_P(Databases, MenuScanTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
