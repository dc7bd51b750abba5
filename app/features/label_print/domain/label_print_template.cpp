/*
 * Converts saved labels to and from JSON and builds new ones from nothing, from a product or from
 * another label. A list is saved through encodeList, which calls toJson per label, and comes back
 * through decodeList, which hands each object to fromJson. New labels take their id from the
 * clock's microseconds, and blank also supplies the layout when saved JSON has none. For drawing,
 * previewProduct goes the other way and gathers a product out of the label's fields.
 */
#include "features/label_print/domain/label_print_template.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "core/utils/bounded_json.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"
#include "core/utils/money_text.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

// Every such text spans x 2 to 48 mm; callers choose only its height, place and alignment. Its
// kind is plain text, so the content given here is fixed.
LabelField textField(const QString& id, double y, double h, TextAlignMode align, const QString& content) {
    return {.id = id,
            .kind = LabelFieldKind::text,
            .xMm = 2,
            .yMm = y,
            .wMm = 46,
            .hMm = h,
            .fontMm = 3.2,
            .align = align,
            .bold = true,
            .content = content};
}

// Sets just the template id and the fields; the rest of the layout keeps the defaults of
// LabelLayout.
LabelLayout customLayout(std::vector<LabelField> fields) {
    return {.templateId = LabelTemplateId::custom, .fields = std::move(fields)};
}

int readCopies(const ordered_json& json) {
    const auto found = json.find("copies");
    if (found == json.end()) return 1;
    if (!found->is_number()) throw LabelJsonError("copies");
    // Clamped while still a double, since casting a double beyond the range of int is undefined.
    // 3.9 is cut to 3, 0 becomes 1 and 250 becomes 99.
    const double copies = std::clamp(std::trunc(found->get<double>()), 1.0, 99.0);
    return static_cast<int>(copies);
}

}  // namespace

LabelPrintTemplate LabelPrintTemplate::fromJson(const ordered_json& json) {
    LabelPrintTemplate label;
    const auto layout = json.find("layout");
    // Only the layout of the blank label is kept, so the time read from the system clock does not
    // reach the result.
    label.layout = layout != json.end() && layout->is_object() ? LabelLayout::fromJson(*layout)
                                                               : blank(SystemClock()).layout;
    label.copies = readCopies(json);
    const auto id = json.find("id");
    label.id = id == json.end() ? QString() : jsonValueText(*id);
    const auto name = json.find("name");
    label.name = name == json.end() ? QStringLiteral("Label") : jsonValueText(*name);
    const auto gap = json.find("gapPaper");
    // Only a JSON false selects continuous paper. A missing value, or one of another type such as
    // 0, leaves it true.
    label.gapPaper = gap == json.end() || !gap->is_boolean() || gap->get<bool>();
    return label;
}

ordered_json LabelPrintTemplate::toJson() const {
    // ordered_json writes keys in the order they are set, so moving these lines changes the saved
    // text.
    ordered_json json = ordered_json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["gapPaper"] = gapPaper;
    json["copies"] = copies;
    json["layout"] = layout.toJson();
    return json;
}

QString LabelPrintTemplate::encodeList(const std::vector<LabelPrintTemplate>& templates) {
    ordered_json list = ordered_json::array();
    for (const LabelPrintTemplate& label : templates) list.push_back(label.toJson());
    return writeJsonText(list);
}

// Text the bounded reader refuses throws std::invalid_argument. One object whose fromJson throws,
// for instance over a textual "copies", ends the whole read and no partial list comes back.
std::vector<LabelPrintTemplate> LabelPrintTemplate::decodeList(const QString& text) {
    const std::expected<ordered_json, JsonReadFault> read = readBoundedJson(text.toUtf8());
    if (!read) throw std::invalid_argument("the label templates " + jsonReadFaultText(read.error()).toStdString());
    const ordered_json& json = *read;
    std::vector<LabelPrintTemplate> templates;
    if (!json.is_array()) return templates;
    for (const ordered_json& element : json)
        if (element.is_object()) templates.push_back(fromJson(element));
    return templates;
}

LabelPrintTemplate LabelPrintTemplate::blank(const Clock& clock) {
    // Nothing visible: a placeholder text left in place printed on every sticker. The hidden data
    // fields keep a saved blank from reading back as the stacked design.
    const QString now = QString::number(clock.nowUs());
    return {.id = now, .name = QStringLiteral("New label"), .layout = customLayout({}).withDataKinds()};
}

LabelPrintTemplate LabelPrintTemplate::fromProduct(const Product& product, const Clock& clock) {
    const QString now = QString::number(clock.nowUs());
    // The fields share one time stamp, so the prefixes are what keep their ids apart. Down the
    // label the name takes 1 to 6 mm, the code 7 to 19 and the price 19.5 to 24, so they do not
    // overlap.
    std::vector<LabelField> fields{textField("name-" + now, 1, 5, TextAlignMode::left, product.name)};
    const QString barcode = product.barcode.trimmed();
    if (!barcode.isEmpty()) {
        const QString type = product.barcodeType.trimmed();
        fields.push_back({.id = "code-" + now,
                          .kind = LabelFieldKind::barcode,
                          .xMm = 2,
                          .yMm = 7,
                          .wMm = 46,
                          .hMm = 12,
                          .showCodeText = true,
                          .content = barcode,
                          .symbology = type.isEmpty() ? QStringLiteral("code128") : type});
    }
    const QString price = moneyText(product.price, 0);
    fields.push_back(textField("price-" + now, 19.5, 4.5, TextAlignMode::center, price));
    const QString name = product.name.trimmed();
    return {.id = now, .name = name.isEmpty() ? QStringLiteral("Label") : name, .layout = customLayout(fields)};
}

// The fields inside the layout keep their ids; only the label's own id is new.
LabelPrintTemplate LabelPrintTemplate::duplicate(const Clock& clock) const {
    LabelPrintTemplate copy = *this;
    copy.id = QString::number(clock.nowUs());
    copy.name = name + QStringLiteral(" copy");
    return copy;
}

Product LabelPrintTemplate::previewProduct() const {
    // Starts from the label's id and name, which remain when no field supplies something better.
    Product sample{.id = id, .name = name};
    for (const LabelField& field : layout.fields) {
        const QString content = field.content.trimmed();
        switch (field.kind) {
        case LabelFieldKind::text:
        case LabelFieldKind::name:
            if (!content.isEmpty()) sample.name = content;
            break;
        case LabelFieldKind::barcode:
        case LabelFieldKind::qr:
            if (!content.isEmpty()) sample.barcode = content;
            break;
        case LabelFieldKind::price: {
            QString digits = field.content;
            // Keeps ASCII digits and the point, so "MRP ₹ 120.00" reads as 120 and "1,200" as
            // 1200. QChar::isDigit also accepts digits of other scripts, hence the second test.
            // Content without digits, such as "free", fails to parse and leaves the earlier price.
            digits.removeIf([](QChar c) { return !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'); });
            bool ok = false;
            const double price = digits.toDouble(&ok);
            if (ok) sample.price = price;
            break;
        }
        default: break;
        }
    }
    return sample;
}

}  // namespace morvane
