/*
 * Answers an uploaded menu photo with one of two fixed item lists and logs the scan in
 * menu_scans.json. post() checks the session, the action and the image in that order and touches
 * the log only when all have passed, so a refused call leaves no entry. The log is written before
 * the reply goes out, so a scan that was answered is on disk. The handler uses this object and the
 * shop it refers to, so both must stay alive while the server may call.
 */
#include "tests/support/demo_back_office/demo_menu_scan.h"

#include "tests/support/demo_back_office/demo_form_parts.h"
#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane::demo {

using test::RecordedRequest;
using test::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

constexpr qsizetype kLogLimit = 100;
// 12 * 1024 * 1024 is 12,582,912 bytes. A photo of exactly that size still passes, as only a
// larger one is refused.
constexpr qsizetype kPhotoLimit = 12 * 1024 * 1024;

// The match is exact and in lower case. Any other text, an empty one included, counts as a shop
// that is not for dining and gets the price list.
bool isDiningShop(const QString& businessType) {
    static const QStringList kDining{QStringLiteral("restaurant"), QStringLiteral("cafe"), QStringLiteral("bakery"),
                                     QStringLiteral("hotel")};
    return kDining.contains(businessType);
}

// The test counts five items in both lists and checks some by position, so changing their number
// or order means changing it too.
Json sampleItems(bool dining) {
    const auto item = [](const char* name, const char* category, double price, const char* unit, double gst) {
        return Json{{"name", name}, {"category", category}, {"price", price}, {"unit", unit}, {"gst_rate", gst}};
    };
    if (dining) {
        return Json::array({item("Masala Dosa", "South Indian", 90, "plate", 5),
                            item("Paneer Tikka", "Starters", 220, "plate", 5),
                            item("Veg Biryani", "Rice", 180, "plate", 5),
                            item("Masala Chai", "Beverages", 20, "cup", 5),
                            item("Gulab Jamun", "Desserts", 60, "plate", 5)});
    }
    return Json::array({item("Tata Salt 1 kg", "Grocery", 28, "pcs", 0),
                        item("Aashirvaad Atta 5 kg", "Grocery", 245, "pcs", 5),
                        item("Amul Butter 100 g", "Dairy", 56, "pcs", 12),
                        item("Parle-G Biscuit", "Snacks", 10, "pcs", 18),
                        item("Surf Excel 1 kg", "Household", 130, "pcs", 18)});
}

// Looks only at the first bytes, for the JPEG or PNG signature; the rest of the picture is not
// decoded.
bool isPhoto(const QByteArray& bytes) {
    return bytes.startsWith("\xff\xd8\xff") || bytes.startsWith("\x89PNG\r\n\x1a\n");
}

}  // namespace

// m_state is filled from m_file, which works because m_file is declared before it. A damaged log
// throws here, so no object comes to be that could write over it.
DemoMenuScan::DemoMenuScan(const QString& stateFile, const DemoShop& shop, std::function<void(const QString&)> say)
    : m_file(besideStateFile(stateFile, "menu_scans.json")),
      m_shop(shop),
      m_say(std::move(say)),
      m_state(readListLog(m_file, "scans", "The menu scan log")) {}

void DemoMenuScan::serveOn(test::FakeBackOffice& server) {
    server.on("POST", QStringLiteral("/api/menu_scan"), [this](const RecordedRequest& r) { return post(r); });
}

ScriptedReply DemoMenuScan::post(const RecordedRequest& request) {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const QHash<QString, FormPart> parts = formParts(request);
    if (formText(parts, "action") != QLatin1String("scan"))
        return ScriptedReply::json(400, {{"ok", false}, {"error", "Unknown action."}});
    const auto image = parts.constFind(QStringLiteral("image"));
    // The test for a missing part comes first, since the others look into it. A plain text field
    // named "image" is refused as well.
    if (image == parts.constEnd() || !image->isFile || !isPhoto(image->body))
        return ScriptedReply::json(400, {{"ok", false}, {"error", "That file is not a photo."}});
    if (image->body.size() > kPhotoLimit)
        return ScriptedReply::json(400, {{"ok", false}, {"error", "The photo is too large."}});

    const QString businessType = formText(parts, "business_type");
    const bool dining = isDiningShop(businessType);
    const Json items = sampleItems(dining);
    Json& scans = m_state["scans"];
    // Only the photo's size and the number of items are noted, not the photo. New entries go to
    // the end and the loop below drops from the front, so the 101st scan pushes out the oldest. A
    // loop also cuts down a file that already held more.
    scans.push_back({{"account", account->id},
                     {"business_type", businessType.toStdString()},
                     {"image_bytes", image->body.size()},
                     {"items", items.size()}});
    while (std::ssize(scans) > kLogLimit) scans.erase(scans.begin());
    if (const auto written = writeJsonFileWhole(m_file, m_state); !written) {
        // The new entry is the last one. It is taken out again because the caller is told that the
        // scan failed.
        scans.erase(scans.end() - 1);
        m_say(QStringLiteral("The menu scan log could not be saved: ") + written.error());
        return ScriptedReply::json(500, {{"ok", false}, {"error", "The server could not save."}});
    }
    m_say(QStringLiteral("Menu scan of a %1-byte photo: answered with the sample %2; this demo server reads no photos.")
              .arg(image->body.size())
              .arg(dining ? QStringLiteral("menu card") : QStringLiteral("price list")));
    return ScriptedReply::json(200, {{"ok", true}, {"items", items}});
}

}  // namespace morvane::demo
