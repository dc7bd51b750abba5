// The text of the checkout's sale journal, kept in its parts so that a note or the saved mark
// rewrites only the text, without parsing the stored journal or building a document for it.
#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

#include "features/inventory/domain/sale_stock_line.h"

namespace morvane {

// The journal is the object {"billId", "billNo", "edit", "saved", "startedAtMs", "expected",
// "undoSales", "redoPrevious"}, in that order, lines in the form of journal_stock_lines.h. text()
// gives the bytes of nlohmann's compact dump of that document, as the journal was written before.
class SaleJournalText final {
public:
    SaleJournalText(const QString& billId, const QString& billNo, bool edit, std::int64_t startedAtMs,
                    const QList<SaleStockLine>& expected);

    void markSaved() { m_saved = true; }
    void noteSales(const QList<SaleStockLine>& lines) { append(m_undoSales, lines); }
    void noteRedos(const QList<SaleStockLine>& lines) { append(m_redoPrevious, lines); }

    std::string text() const;

private:
    // Appends the lines' objects to a list; a sale that deducted every line it expected repeats
    // the expected lines' text rather than writing it again.
    void append(std::string& list, const QList<SaleStockLine>& lines);

    std::string m_head;        // from the opening brace to the saved mark's key
    bool m_saved = false;
    std::string m_middle;      // from the start time to the end of the expected lines
    QList<SaleStockLine> m_expected;
    std::size_t m_expectedFrom = 0;  // where the expected lines' objects begin in m_middle
    std::string m_undoSales;   // the objects of the list, without its brackets
    std::string m_redoPrevious;
};

}  // namespace morvane
