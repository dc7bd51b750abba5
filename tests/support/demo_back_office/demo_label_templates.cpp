/*
 * Makes a fixed set of label designs, keeps them in label_templates.json and answers the catalogue
 * call from memory. The constructor either loads the file or writes firstDesigns() to it, so both
 * lists are in m_state before serveOn() or the accessors use them. The file is read just once for
 * each object, so an edit shows only after a new one is made. The route's handler captures this,
 * so the object must live as long as the server may call it.
 */
#include "tests/support/demo_back_office/demo_label_templates.h"

#include <QByteArray>

#include <stdexcept>

#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/jbig_fixtures.h"

namespace morvane::demo {

using Json = nlohmann::ordered_json;
using test::RecordedRequest;
using test::ScriptedReply;

namespace {

// The design document as the catalogue delivers it: the command text's bytes inverted (or
// plain), in Base64, inside a JSON object's text.
std::string designOf(const QByteArray& commands, bool inverted) {
    // Works on a copy. Each byte b becomes 255 - b, so 'N' (78) turns into 177, and doing it again
    // gives 78 back. The unsigned cast keeps bytes above 127 from counting as negative where char
    // is signed.
    QByteArray bytes = commands;
    if (inverted)
        for (char& b : bytes) b = static_cast<char>(255 - static_cast<unsigned char>(b));
    // The flag tells the reader whether to invert the bytes back. dump() makes the object a
    // string, so "jsonData" carries JSON as text and needs a second parse.
    return Json{{"dataBase64", bytes.toBase64().toStdString()}, {"dataEncryption", inverted ? 1 : 0}}.dump();
}

// `premium` sets two things together: the access type shown and whether the design's bytes are
// inverted.
Json sticker(const char* id, const char* name, const char* category, const char* use, double w, double h,
             bool premium, const QByteArray& commands) {
    return {{"_id", id},
            {"name", name},
            {"mainCategory", category},
            {"templateCategory", use},
            {"labelWidthMm", w},
            {"labelHeightMm", h},
            {"accessType", premium ? "premium" : "free"},
            {"jsonData", designOf(commands, premium)}};
}

QByteArray shelfPicture() {
    // sizeof counts the whole array's bytes, so the fixture must stay an array; for a pointer it
    // would give the pointer's size.
    const QByteArray jbig(reinterpret_cast<const char*>(test::jbig::kShelfStickerJbig), sizeof test::jbig::kShelfStickerJbig);
    return jbig.toBase64();
}

// Entries of `more` are written after the common ones, and one with the same key, such as "w",
// would replace the common value.
Json field(const char* id, const char* kind, double x, double y, double w, double h, Json more = Json::object()) {
    Json f{{"id", id}, {"kind", kind}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
    for (auto it = more.begin(); it != more.end(); ++it) f[it.key()] = it.value();
    return f;
}

// The change stamp is a constant, so a new demo server makes the same document whenever it is
// first started.
Json adminTemplate(const char* id, const char* name, double w, double h, Json fields) {
    return {{"id", id},
            {"name", name},
            {"gapPaper", true},
            {"copies", 1},
            {"layout", {{"v", 1}, {"templateId", "custom"}, {"widthMm", w}, {"heightMm", h}, {"fields", fields}}},
            {"updated_at_ms", 1'765'000'000'000}};
}

}  // namespace

// Sticker commands count in dots, 8 to the millimetre: the 50 mm price tag is q400 wide, and its
// line from 16 to 384 leaves 16 dots free at both edges. Each BARCENTER line starts at the same
// point as the bar code command it belongs to, such as 224,76 here.
Json DemoLabelTemplates::firstDesigns() {
    Json stickers = Json::array();
    stickers.push_back(sticker("demo-price", "Price tag", "Grocery", "price", 50, 25, false,
                               "N\nq400\n;mmw50 ;mmh25\n"
                               "A24,16,0,4,1,1,N,\"Basmati Rice 1 kg\"\n"
                               "LS16,64,3,384,64\n"
                               "AT24,80,200,48,0,0,40,0,0,0,0,L,0,\"MRP Rs. 120\"\n"
                               "BARCENTER224,76,160,100\n"
                               "B224,76,0,1,2,4,70,B,\"8901030865275\"\n"));
    // The picture's Base64 text has no line breaks, so it fills one line after GRAPH. The newline
    // added behind it keeps the next command apart.
    stickers.push_back(sticker("demo-shelf", "Shelf sticker", "Grocery", "shelf", 50, 30, false,
                               ";mmw50 ;mmh30\n"
                               "GRAPH16,16,72,48\n" + shelfPicture() + "\n"
                               "A104,24,0,4,1,1,N,\"Fresh today\"\n"
                               "LS16,120,2,384,120\n"
                               "A16,140,0,3,1,1,N,\"Packed on {date}\"\n"));
    // This design and the next are premium and go out inverted, while the two above go out plain,
    // so a client meets both forms.
    stickers.push_back(sticker("demo-pay", "Pay by UPI", "Counter", "payment", 50, 40, true,
                               ";mmw50 ;mmh40\n"
                               "BARCENTER24,24,200,200\n"
                               "b24,24,Q,m2,s6,\"upi://pay?pa=demo@upi&pn=Demo%20Shop\"\n"
                               "AT240,60,150,120,0,0,32,0,0,0,0,C,0,\"Scan to pay\"\n"));
    stickers.push_back(sticker("demo-rack", "Rack label", "Clothing", "rack", 72, 40, true,
                               ";mmw72 ;mmh40\n"
                               "A24,24,0,5,1,1,N,B,\"Kurta - Cotton\"\n"
                               "BARCENTER24,120,400,120\n"
                               "B24,120,0,1,2,4,90,B,\"KRT-0042\"\n"));

    Json admin = Json::array();
    admin.push_back(adminTemplate(
        "adm-shelf", "Shop shelf price", 50, 25,
        Json::array({field("name", "name", 2, 2, 46, 7, {{"fontMm", 4.0}, {"bold", true}}),
                     field("price", "price", 2, 10, 24, 8, {{"fontMm", 5.0}, {"bold", true}}),
                     field("qr", "qr", 30, 9, 15, 15, {{"symbology", "qr"}})})));
    // Positions are in millimetres from the top left. The bar code ends at 9 + 14 = 23, the rule
    // lies at 24 and the price starts at 25, so nothing overlaps.
    admin.push_back(adminTemplate(
        "adm-barcode", "Shop barcode sticker", 50, 30,
        Json::array({field("name", "name", 2, 2, 46, 6, {{"fontMm", 3.6}}),
                     field("barcode", "barcode", 3, 9, 44, 14, {{"showCodeText", true}, {"symbology", "code128"}}),
                     field("rule", "line", 2, 24, 46, 0.4),
                     field("price", "price", 2, 25, 46, 5, {{"fontMm", 3.6}, {"align", "right"}})})));
    // These two keys are the ones the constructor checks and the accessors look up, so they have
    // to change together.
    return {{"stickers", stickers}, {"admin_templates", admin}};
}

DemoLabelTemplates::DemoLabelTemplates(const QString& stateFile, std::function<void(const QString&)> say)
    : m_file(besideStateFile(stateFile, "label_templates.json")),
      m_say(std::move(say)) {
    const auto read = readJsonFile(m_file);
    if (!read) throw std::runtime_error(read.error().toStdString());
    // The outer value says the read went well, the inner one that a file was there, hence the
    // double dereference below.
    if (*read) {
        m_state = **read;
        // Only the two lists are checked, not the designs in them. is_object() comes first because
        // value() throws on other types.
        if (!m_state.is_object() || !m_state.value("stickers", Json()).is_array() ||
            !m_state.value("admin_templates", Json()).is_array())
            throw std::runtime_error(("The label designs are not ones this server wrote: " + m_file).toStdString());
        // Leaving here keeps the owner's edited designs from being replaced by the first ones.
        return;
    }
    m_state = firstDesigns();
    // Saved at once, so there is a file to edit from the first start on, and a start that cannot
    // save fails here.
    if (const auto written = writeJsonFileWhole(m_file, m_state); !written)
        throw std::runtime_error(written.error().toStdString());
}

void DemoLabelTemplates::serveOn(test::FakeBackOffice& server) {
    server.on("GET", QStringLiteral("/api/template"), [this](const RecordedRequest&) {
        m_say(QStringLiteral("Sticker catalogue: %1 designs sent.").arg(stickers().size()));
        return ScriptedReply::json(200, {{"data", stickers()}});
    });
}

}  // namespace morvane::demo
