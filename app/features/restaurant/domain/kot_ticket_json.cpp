#include "features/restaurant/domain/kot_ticket_json.h"

#include <array>
#include <cmath>
#include <optional>

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array kPrintStatusNames = {"pending", "printed", "failed", "cancelled"};
constexpr std::array kPrepStatusNames = {"pending", "preparing", "ready", "served"};

[[noreturn]] void wrongType(const char* key) {
    throw KotJsonError(std::string("Kitchen ticket value of the wrong type: ") + key);
}

const Json* present(const Json& json, const char* key) {
    const auto found = json.find(key);
    return found == json.end() || found->is_null() ? nullptr : &*found;
}

QString text(const Json& json, const char* key) {
    const Json* value = present(json, key);
    if (!value) return {};
    if (!value->is_string()) wrongType(key);
    return QString::fromStdString(value->get<std::string>());
}

std::optional<QString> optionalText(const Json& json, const char* key) {
    if (!present(json, key)) return std::nullopt;
    return text(json, key);
}

std::int64_t integer(const Json& json, const char* key) {
    const Json* value = present(json, key);
    if (!value) return 0;
    if (!value->is_number()) wrongType(key);
    if (value->is_number_float()) {
        const double number = value->get<double>();
        return std::isfinite(number) ? std::int64_t(std::trunc(number)) : 0;
    }
    return value->is_number_unsigned() ? std::int64_t(value->get<std::uint64_t>()) : value->get<std::int64_t>();
}

template <class Enum, std::size_t N>
Enum enumValue(const Json& json, const char* key, const std::array<const char*, N>& names) {
    const Json* value = present(json, key);
    if (!value || !value->is_string()) return Enum(0);
    const std::string name = value->get<std::string>();
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return Enum(i);
    return Enum(0);
}

template <class Record, class Read>
QList<Record> list(const Json& json, const char* key, Read read) {
    QList<Record> records;
    const Json* value = present(json, key);
    if (!value) return records;
    if (!value->is_array()) wrongType(key);
    for (const Json& element : *value)
        if (element.is_object()) records.append(read(element));
    return records;
}

void requireObject(const Json& json) {
    if (!json.is_object()) throw KotJsonError("Kitchen ticket record is not an object");
}

Json msOf(const std::optional<QDateTime>& at) {
    return at ? Json(at->toMSecsSinceEpoch()) : Json(nullptr);
}

std::optional<QDateTime> timeOf(const Json& json, const char* key) {
    if (!present(json, key)) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(integer(json, key));
}

template <class Record>
Json listJson(const QList<Record>& records, Json (*write)(const Record&)) {
    Json out = Json::array();
    for (const Record& record : records) out.push_back(write(record));
    return out;
}

Json textOrNull(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

}  // namespace

Json kotTicketLineToJson(const KotTicketLine& line) {
    return {{"lineId", line.lineId.toStdString()},
            {"productId", line.productId.toStdString()},
            {"name", line.name.toStdString()},
            {"quantity", line.quantity},
            {"note", line.note.toStdString()},
            {"category", line.category.toStdString()},
            {"prepStatus", kPrepStatusNames[std::size_t(line.prepStatus)]},
            {"readyAtMs", msOf(line.readyAt)},
            {"readyBy", line.readyBy.toStdString()}};
}

Json kotPrinterJobToJson(const KotPrinterJob& job) {
    return {{"id", job.id.toStdString()},
            {"printerId", job.printerId.toStdString()},
            {"printerName", job.printerName.toStdString()},
            {"printerMac", job.printerMac.toStdString()},
            {"lines", listJson(job.lines, kotTicketLineToJson)},
            {"printStatus", kPrintStatusNames[std::size_t(job.printStatus)]},
            {"attemptCount", job.attemptCount},
            {"printedAtMs", msOf(job.printedAt)},
            {"printError", textOrNull(job.printError)}};
}

Json kotTicketToJson(const KotTicket& ticket) {
    return {{"id", ticket.id.toStdString()},
            {"kotNumber", ticket.kotNumber},
            {"createdAtMs", ticket.createdAt.toMSecsSinceEpoch()},
            {"lines", listJson(ticket.lines, kotTicketLineToJson)},
            {"printerJobs", listJson(ticket.printerJobs, kotPrinterJobToJson)},
            {"printStatus", kPrintStatusNames[std::size_t(ticket.printStatus)]},
            {"printError", textOrNull(ticket.printError)}};
}

KotTicketLine kotTicketLineFromJson(const Json& json) {
    requireObject(json);
    return {.lineId = text(json, "lineId"),
            .productId = text(json, "productId"),
            .name = text(json, "name"),
            .quantity = int(integer(json, "quantity")),
            .note = text(json, "note"),
            .category = text(json, "category"),
            .prepStatus = enumValue<KotPrepStatus>(json, "prepStatus", kPrepStatusNames),
            .readyAt = timeOf(json, "readyAtMs"),
            .readyBy = text(json, "readyBy")};
}

KotPrinterJob kotPrinterJobFromJson(const Json& json) {
    requireObject(json);
    return {.id = text(json, "id"),
            .printerId = text(json, "printerId"),
            .printerName = text(json, "printerName"),
            .printerMac = text(json, "printerMac"),
            .lines = list<KotTicketLine>(json, "lines", kotTicketLineFromJson),
            .printStatus = enumValue<KotPrintStatus>(json, "printStatus", kPrintStatusNames),
            .attemptCount = int(integer(json, "attemptCount")),
            .printedAt = timeOf(json, "printedAtMs"),
            .printError = optionalText(json, "printError")};
}

KotTicket kotTicketFromJson(const Json& json) {
    requireObject(json);
    return {.id = text(json, "id"),
            .kotNumber = int(integer(json, "kotNumber")),
            .createdAt = QDateTime::fromMSecsSinceEpoch(integer(json, "createdAtMs")),
            .lines = list<KotTicketLine>(json, "lines", kotTicketLineFromJson),
            .printerJobs = list<KotPrinterJob>(json, "printerJobs", kotPrinterJobFromJson),
            .printStatus = enumValue<KotPrintStatus>(json, "printStatus", kPrintStatusNames),
            .printError = optionalText(json, "printError")};
}

}  // namespace morvane
