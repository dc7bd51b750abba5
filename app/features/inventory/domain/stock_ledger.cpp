#include "features/inventory/domain/stock_ledger.h"

#include <QStringMatcher>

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
        const StockMovement& movement = m_movements.at(static_cast<qsizetype>(row));
        return {.typeName = m_typeNames.at(row),
                .productName = movement.productName,
                .supplier = movement.supplier,
                .referenceNo = movement.referenceNo,
                .note = movement.note};
    }
    bool sameAs(const Rows& other) const override {
        const auto* rows = dynamic_cast<const MovementRows*>(&other);
        return rows && rows->m_movements == m_movements;
    }

private:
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

StockMovement StockLedger::at(std::size_t index) const {
    return m_rows->movement(rowOf(index));
}

StockLedger::RowTexts StockLedger::textsAt(std::size_t index) const {
    return m_rows->texts(rowOf(index));
}

StockLedger StockLedger::filtered(const std::optional<StockMovementType>& type, const QString& query) const {
    const QString needle = query.trimmed();
    if (!m_rows || (!type && needle.isEmpty())) return StockLedger(m_rows);
    const QString typeName = type ? stockMovementTypeName(*type) : QString();
    // Made once for the whole pass: a search looks through every row of years of movements.
    const QStringMatcher matcher(needle, Qt::CaseInsensitive);
    const auto holds = [&matcher](QStringView text) { return matcher.indexIn(text) >= 0; };
    auto picked = std::make_shared<std::vector<std::uint32_t>>();
    const std::size_t rows = m_rows->size();
    for (std::size_t row = 0; row < rows; ++row) {
        const RowTexts texts = m_rows->texts(row);
        if (type && texts.typeName != typeName) continue;
        if (!needle.isEmpty() && !holds(texts.productName) && !holds(texts.referenceNo) && !holds(texts.supplier) &&
            !holds(texts.note))
            continue;
        picked->push_back(static_cast<std::uint32_t>(row));
    }
    StockLedger ledger(m_rows);
    ledger.m_picked = std::move(picked);
    return ledger;
}

bool operator==(const StockLedger& a, const StockLedger& b) {
    if (a.isEmpty() && b.isEmpty()) return true;
    const bool sameRows = a.m_rows == b.m_rows || (a.m_rows && b.m_rows && a.m_rows->sameAs(*b.m_rows));
    if (!sameRows) return false;
    if (a.m_picked == b.m_picked) return true;
    if (!a.m_picked || !b.m_picked) return false;
    return *a.m_picked == *b.m_picked;
}

}  // namespace morvane
