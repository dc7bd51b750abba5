/*
 * Turns tickets, their lines and printer jobs into JSON and back. The writers and readers mirror
 * each other: a ticket passes its lines and jobs to the line and job converters, and a job passes
 * its own lines to that same line converter. Both directions share the name tables below, so a
 * status is stored as a word, not a number. The field helpers bring the rules for defaults and
 * wrong types, and an error they throw in a nested record ends the reading of the whole ticket.
 */
#include "features/restaurant/domain/kot_ticket_json.h"

#include <array>

namespace morvane {

namespace {

using namespace restaurant_json;

// Indexed by the enum's value when writing, so the order of the names must follow the enumerators,
// and a new status needs its name at the same place. Renaming an entry makes stored records with
// the old name read as pending.
constexpr std::array kPrintStatusNames = {"pending", "printed", "failed", "cancelled"};
// KotPrepStatus::ready has the value 2 and so writes "ready", the entry at index 2.
constexpr std::array kPrepStatusNames = {"pending", "preparing", "ready", "served"};

}  // namespace

// The list of key and value pairs becomes a JSON object, and ordered_json keeps the pairs in the
// order given here.
Json kotTicketLineToJson(const KotTicketLine& line) {
    return {{"lineId", line.lineId.toStdString()},
            {"productId", line.productId.toStdString()},
            {"name", line.name.toStdString()},
            {"quantity", quantityJson(line.quantity)},
            {"note", line.note.toStdString()},
            {"category", line.category.toStdString()},
            {"prepStatus", kPrepStatusNames[std::size_t(line.prepStatus)]},
            {"readyAtMs", msOf(line.readyAt)},
            {"readyBy", line.readyBy.toStdString()}};
}

// A job holds its own full copies of its lines, so a prepStatus changed in the ticket's list does
// not show here unless the job's copy is changed too.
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
    Json json = {{"id", ticket.id.toStdString()},
                 {"kotNumber", ticket.kotNumber},
                 {"createdAtMs", msOf(ticket.createdAt)},
                 {"lines", listJson(ticket.lines, kotTicketLineToJson)},
                 {"printerJobs", listJson(ticket.printerJobs, kotPrinterJobToJson)},
                 {"printStatus", kPrintStatusNames[std::size_t(ticket.printStatus)]},
                 {"printError", textOrNull(ticket.printError)}};
    // Only on void tickets, so every other ticket keeps the form it always had.
    if (ticket.voidsSent) json["voidsSent"] = true;
    return json;
}

// Designated initialisers must follow the order of the struct's fields, so a field moved in
// KotTicketLine has to move here as well.
KotTicketLine kotTicketLineFromJson(const Json& json) {
    requireObject(json, "Kitchen ticket");
    return {.lineId = text(json, "lineId"),
            .productId = text(json, "productId"),
            .name = text(json, "name"),
            .quantity = quantity(json, "quantity"),
            .note = text(json, "note"),
            .category = text(json, "category"),
            .prepStatus = enumValue<KotPrepStatus>(json, "prepStatus", kPrepStatusNames),
            .readyAt = optionalTime(json, "readyAtMs"),
            .readyBy = text(json, "readyBy")};
}

KotPrinterJob kotPrinterJobFromJson(const Json& json) {
    requireObject(json, "Kitchen ticket");
    return {.id = text(json, "id"),
            .printerId = text(json, "printerId"),
            .printerName = text(json, "printerName"),
            .printerMac = text(json, "printerMac"),
            .lines = list<KotTicketLine>(json, "lines", kotTicketLineFromJson),
            .printStatus = enumValue<KotPrintStatus>(json, "printStatus", kPrintStatusNames),
            .attemptCount = int(integer(json, "attemptCount")),
            .printedAt = optionalTime(json, "printedAtMs"),
            .printError = optionalText(json, "printError")};
}

// A ticket written without "voidsSent" reads back as false, which is what lets kotTicketToJson
// leave the key out.
KotTicket kotTicketFromJson(const Json& json) {
    requireObject(json, "Kitchen ticket");
    return {.id = text(json, "id"),
            .kotNumber = int(integer(json, "kotNumber")),
            .createdAt = time(json, "createdAtMs"),
            .lines = list<KotTicketLine>(json, "lines", kotTicketLineFromJson),
            .printerJobs = list<KotPrinterJob>(json, "printerJobs", kotPrinterJobFromJson),
            .printStatus = enumValue<KotPrintStatus>(json, "printStatus", kPrintStatusNames),
            .printError = optionalText(json, "printError"),
            .voidsSent = boolean(json, "voidsSent")};
}

// Takes the word from the table the JSON uses, so the two cannot drift apart.
QString kotPrepStatusName(KotPrepStatus status) {
    return QString::fromLatin1(kPrepStatusNames[std::size_t(status)]);
}

QString kotPrintStatusName(KotPrintStatus status) {
    return QString::fromLatin1(kPrintStatusNames[std::size_t(status)]);
}

}  // namespace morvane
