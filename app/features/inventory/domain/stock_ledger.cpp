/*
 * Lists and filters stock movements through a shared, read-only set of rows and an optional list
 * of picked row numbers. Reads go from an index through rowOf to a row, so a ledger filtered here
 * copies numbers, not movements. Match judges a row by its texts alone, and rows that bring a
 * search of their own take over the whole pass.
 */
#include "features/inventory/domain/stock_ledger.h"

#include <algorithm>
#include <utility>

#include "features/inventory/domain/stock_movement_type.h"

namespace morvane {

namespace {

class MovementRows final : public StockLedger::Rows {
public:
    explicit MovementRows(QList<StockMovement> movements) : m_movements(std::move(movements)) {}

    std::size_t size() const override { return static_cast<std::size_t>(m_movements.size()); }
    StockMovement movement(std::size_t row) const override { return m_movements.at(static_cast<qsizetype>(row)); }
    StockLedger::RowTexts texts(std::size_t row) const override {
        // A reference, not a copy: the views handed out point into this movement's strings.
        const StockMovement& movement = m_movements.at(static_cast<qsizetype>(row));
        return {.typeName = m_typeNames.at(row),
                .productName = movement.productName,
                .supplier = movement.supplier,
                .referenceNo = movement.referenceNo,
                .note = movement.note};
    }
    bool sameAs(const Rows& other) const override {
        // Null for rows of another class, which then count as different.
        const auto* rows = dynamic_cast<const MovementRows*>(&other);
        return rows && rows->m_movements == m_movements;
    }

private:
    // Must stay declared before m_typeNames, whose initialiser reads it.
    QList<StockMovement> m_movements;
    // Names made once, so the texts handed out stay valid while the rows live.
    std::vector<QString> m_typeNames = [this] {
        std::vector<QString> names;
        for (const StockMovement& movement : m_movements) names.push_back(movement.typeName());
        return names;
    }();
};


}  // namespace

StockLedger::StockLedger(std::shared_ptr<const Rows> rows) : m_rows(std::move(rows)) {}

StockLedger StockLedger::of(QList<StockMovement> movements) {
    return StockLedger(std::make_shared<MovementRows>(std::move(movements)));
}

std::size_t StockLedger::size() const {
    if (m_picked) return m_picked->size();
    return m_rows ? m_rows->size() : 0;
}

std::size_t StockLedger::rowOf(std::size_t index) const {
    return m_picked ? (*m_picked)[index] : index;
}

// The index must be below size(); a ledger without rows has no such index, so m_rows is set here.
StockMovement StockLedger::at(std::size_t index) const {
    return m_rows->movement(rowOf(index));
}

StockLedger::RowTexts StockLedger::textsAt(std::size_t index) const {
    return m_rows->texts(rowOf(index));
}

// Relies on the header's member order: m_matcher is built from the m_needle already trimmed.
StockLedger::Match::Match(const std::optional<StockMovementType>& type, const QString& query)
    : m_type(type),
      m_typeName(type ? stockMovementTypeName(*type) : QString()),
      m_needle(query.trimmed()),
      m_matcher(m_needle, Qt::CaseInsensitive) {}

bool StockLedger::Match::operator()(const RowTexts& texts) const {
    if (m_type && texts.typeName != m_typeName) return false;
    if (m_needle.isEmpty()) return true;
    const auto holds = [this](QStringView text) { return m_matcher.indexIn(text) >= 0; };
    return holds(texts.productName) || holds(texts.referenceNo) || holds(texts.supplier) || holds(texts.note);
}

int StockLedger::detailLinesAt(std::size_t index) const {
    return m_rows->detailLines(rowOf(index));
}

StockLedger StockLedger::filtered(const std::optional<StockMovementType>& type, const QString& query) const {
    const Match match(type, query);
    // With no condition the result has no picks, so it lists all rows again even when this ledger
    // was a filtered one.
    if (!m_rows || !match.any()) return StockLedger(m_rows);
    if (const Search own = m_rows->search()) return own(type, query);
    auto picked = std::make_shared<std::vector<std::uint32_t>>();
    const std::size_t rows = m_rows->size();
    for (std::size_t row = 0; row < rows; ++row)
        if (match(m_rows->texts(row))) picked->push_back(static_cast<std::uint32_t>(row));
    StockLedger ledger(m_rows);
    ledger.m_picked = std::move(picked);
    return ledger;
}

StockLedger::Search StockLedger::search() const {
    if (m_rows && !m_picked)
        if (Search own = m_rows->search()) return own;
    // Captures a copy of the ledger, which shares ownership of the rows and keeps them alive until
    // the pass has run.
    return [ledger = *this](const std::optional<StockMovementType>& type, const QString& query) {
        return ledger.filtered(type, query);
    };
}

bool operator==(const StockLedger& a, const StockLedger& b) {
    // Makes a ledger with no rows object equal to one whose filter matched nothing.
    if (a.isEmpty() && b.isEmpty()) return true;
    const bool sameRows = a.m_rows == b.m_rows || (a.m_rows && b.m_rows && a.m_rows->sameAs(*b.m_rows));
    if (!sameRows) return false;
    if (a.m_picked == b.m_picked) return true;
    if (!a.m_picked || !b.m_picked) return false;
    return *a.m_picked == *b.m_picked;
}

}  // namespace morvane
