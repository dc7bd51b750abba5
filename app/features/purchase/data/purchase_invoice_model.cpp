// Conversion between purchase invoices and their stored form.
#include "features/purchase/data/purchase_invoice_model.h"

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// Keeps the order of the lines; no lines give "[]", which linesFromJson reads back as none.
QString linesToJson(const std::vector<PurchaseLine>& lines) {
    Json list = Json::array();
    for (const PurchaseLine& line : lines) list.push_back(line.toMap());
    return writeJsonText(list);
}

// All lines or none: a partial list would misstate what the invoice bought.
std::vector<PurchaseLine> linesFromJson(const QString& text) {
    const std::optional<Json> decoded = readJsonText(text);
    // Text that doesn't parse, or isn't a list, counts as no lines instead of an error, so
    // toEntity still returns the invoice.
    if (!decoded || !decoded->is_array()) return {};
    std::vector<PurchaseLine> lines;
    for (const Json& element : *decoded) {
        if (!element.is_object()) continue;
        std::optional<PurchaseLine> line = PurchaseLine::fromMap(element);
        // Gives up the lines decoded so far as well: if the third of three is refused, the result
        // is empty, not two lines.
        if (!line) return {};
        lines.push_back(std::move(*line));
    }
    return lines;
}

}  // namespace

// Copies the amounts as they stand, without working them out from the lines. Dates become
// milliseconds since the epoch, so anything finer is lost.
PurchaseInvoiceModel PurchaseInvoiceModel::fromEntity(const PurchaseInvoice& invoice) {
    PurchaseInvoiceModel model;
    model.id = invoice.id;
    model.invoiceNo = invoice.invoiceNo;
    model.supplierId = invoice.supplierId;
    model.supplierName = invoice.supplierName;
    model.dateMs = invoice.date.toMSecsSinceEpoch();
    model.linesJson = linesToJson(invoice.lines);
    model.subtotal = invoice.subtotal;
    model.paidAmount = invoice.paidAmount;
    model.dueAmount = invoice.dueAmount;
    model.paidAtEntry = invoice.paidAtEntry;
    model.paymentMode = invoice.paymentMode;
    model.notes = invoice.notes;
    model.createdAtMs = invoice.createdAt.toMSecsSinceEpoch();
    // Without GST supplierGstin stays unset and both flags keep their default of false, which is
    // how toEntity knows to give none back.
    if (invoice.gst) {
        model.supplierGstin = invoice.gst->supplierGstin;
        model.costIncludesGst = invoice.gst->costIncludesGst;
        model.interstate = invoice.gst->interstate;
    }
    return model;
}

// The reverse of fromEntity. Subtotal, paid and due come from their own fields, so they survive
// even when the lines can't be decoded. GST depends on supplierGstin being set, not on its text:
// "" gives a PurchaseGst with an empty number, an unset one gives nullopt.
PurchaseInvoice PurchaseInvoiceModel::toEntity() const {
    return PurchaseInvoice{
        .id = id,
        .invoiceNo = invoiceNo,
        .supplierId = supplierId,
        .supplierName = supplierName,
        .date = QDateTime::fromMSecsSinceEpoch(dateMs),
        .lines = linesFromJson(linesJson),
        .subtotal = subtotal,
        .paidAmount = paidAmount,
        .dueAmount = dueAmount,
        .paidAtEntry = paidAtEntry,
        .paymentMode = paymentMode,
        .notes = notes,
        .createdAt = QDateTime::fromMSecsSinceEpoch(createdAtMs),
        .gst = supplierGstin ? std::optional(PurchaseGst{.supplierGstin = *supplierGstin,
                                                         .costIncludesGst = costIncludesGst,
                                                         .interstate = interstate})
                             : std::nullopt,
    };
}

}  // namespace morvane
