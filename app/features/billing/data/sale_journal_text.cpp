/*
 * Builds the sale journal's JSON by joining strings. The constructor writes everything fixed at
 * the start of the sale once, split around the saved mark; later notes only extend two lists of
 * line objects, and text() joins the parts in the document's key order.
 */
#include "features/billing/data/sale_journal_text.h"

#include <algorithm>
#include <cmath>

#include "core/utils/json_text_writer.h"
#include "features/billing/data/journal_stock_lines.h"

namespace morvane {

namespace {

// Equal lines whose numbers also agree in sign: 0 and -0 are equal and written apart.
bool writtenAlike(const SaleStockLine& a, const SaleStockLine& b) {
    return a == b && std::signbit(a.quantity) == std::signbit(b.quantity) &&
           std::signbit(a.sellingPrice) == std::signbit(b.sellingPrice) &&
           std::signbit(a.mrp) == std::signbit(b.mrp);
}

}  // namespace

SaleJournalText::SaleJournalText(const QString& billId, const QString& billNo, bool edit,
                                 std::int64_t startedAtMs, const QList<SaleStockLine>& expected)
    : m_expected(expected) {
    JsonTextWriter out;
    out.beginObject().key("billId").text(billId).key("billNo").text(billNo).key("edit").boolean(edit);
    m_head = out.take() + ",\"saved\":";
    out.integer(startedAtMs);
    m_middle = ",\"startedAtMs\":" + out.take() + ",\"expected\":[";
    // Taken right after the opening bracket, so that append can copy the objects alone.
    m_expectedFrom = m_middle.size();
    writeJournalLines(out, expected);
    m_middle += out.take() + ']';
}

std::string SaleJournalText::text() const {
    std::string text;
    // The 48 spare bytes cover the fixed pieces added here, at most 39 with "false".
    text.reserve(m_head.size() + m_middle.size() + m_undoSales.size() + m_redoPrevious.size() + 48);
    text += m_head;
    text += m_saved ? "true" : "false";
    text += m_middle;
    text += ",\"undoSales\":[";
    text += m_undoSales;
    text += "],\"redoPrevious\":[";
    text += m_redoPrevious;
    text += "]}";
    return text;
}

void SaleJournalText::append(std::string& list, const QList<SaleStockLine>& lines) {
    // An empty note must not leave a comma with no object after it.
    if (lines.isEmpty()) return;
    if (!list.empty()) list += ',';
    if (std::ranges::equal(lines, m_expected, writtenAlike)) {
        // The 1 taken off leaves out the closing bracket that ends m_middle.
        list.append(m_middle, m_expectedFrom, m_middle.size() - 1 - m_expectedFrom);
        return;
    }
    JsonTextWriter out;
    writeJournalLines(out, lines);
    list += out.take();
}

}  // namespace morvane
