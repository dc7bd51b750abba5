#include "features/billing/data/sale_journal_text.h"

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
    m_expectedTexts.reserve(std::size_t(expected.size()));
    for (const SaleStockLine& line : expected) {
        writeJournalLine(out, line);
        if (!m_expectedTexts.empty()) m_middle += ',';
        m_middle += m_expectedTexts.emplace_back(out.take());
    }
    m_middle += ']';
}

std::string SaleJournalText::text() const {
    std::string text;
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
    JsonTextWriter out;
    for (const SaleStockLine& line : lines) {
        if (!list.empty()) list += ',';
        if (const std::string* written = expectedTextOf(line)) {
            list += *written;
            continue;
        }
        writeJournalLine(out, line);
        list += out.take();
    }
}

const std::string* SaleJournalText::expectedTextOf(const SaleStockLine& line) {
    // The notes follow the expected lines' order, leaving some out (custom items, lines without
    // stock), so the search goes on from the last line found and wraps round once.
    const std::size_t count = m_expectedTexts.size();
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t at = (m_nextExpected + step) % count;
        if (!writtenAlike(m_expected[qsizetype(at)], line)) continue;
        m_nextExpected = at + 1;
        return &m_expectedTexts[at];
    }
    return nullptr;
}

}  // namespace morvane
