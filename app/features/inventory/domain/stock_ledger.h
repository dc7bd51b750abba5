// The stock ledger as the stock screens list and filter it, newest first. A ledger is a snapshot:
// movements stored after it was taken are not in it. A row becomes a movement only when it is
// read, so holding years of movements costs a handle each, and a filter reads only the few texts
// it compares.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QStringMatcher>

#include "features/inventory/domain/stock_movement.h"

namespace morvane {

class StockLedger final {
public:
    // What a filter reads of a row without making its movement.
    struct RowTexts {
        QStringView typeName;  // the kind's name as stored, known to this version or not
        QStringView productName;
        QStringView supplier;
        QStringView referenceNo;
        QStringView note;
    };

    // Whether a row's texts pass a filter: of `type` (any kind when none) and holding `query`,
    // trimmed, in the product name, reference, supplier or note, ignoring case.
    class Match {
    public:
        Match(const std::optional<StockMovementType>& type, const QString& query);
        bool any() const { return m_type || !m_needle.isEmpty(); }
        bool operator()(const RowTexts& texts) const;

    private:
        std::optional<StockMovementType> m_type;
        QString m_typeName;
        QString m_needle;
        // Made once for the whole pass: a search looks through every row of years of movements.
        QStringMatcher m_matcher;
    };

    // A filter's pass, made on the ledger's thread and run on any one other thread.
    using Search =
        std::function<StockLedger(const std::optional<StockMovementType>& type, const QString& query)>;

    // The movements behind a ledger, newest first; row 0 is the newest.
    class Rows {
    public:
        virtual ~Rows() = default;
        virtual std::size_t size() const = 0;
        virtual StockMovement movement(std::size_t row) const = 0;
        // Valid while this object lives, or for rows read from a file until their next read.
        virtual RowTexts texts(std::size_t row) const = 0;
        // How many of the supplier, reference and note the row holds: what its height depends on.
        virtual int detailLines(std::size_t row) const { return detailLinesOf(texts(row)); }
        // Whether `other` lists the same movements, as two snapshots of an unchanged ledger do.
        virtual bool sameAs(const Rows& other) const = 0;
        // A pass over rows that cannot be read on another thread; none when `filtered` can be.
        virtual Search search() const { return {}; }
    };

    StockLedger() = default;
    explicit StockLedger(std::shared_ptr<const Rows> rows);
    // The given movements as they are ordered, for a ledger made by hand.
    static StockLedger of(QList<StockMovement> movements);

    std::size_t size() const;
    bool isEmpty() const { return size() == 0; }
    StockMovement at(std::size_t index) const;
    RowTexts textsAt(std::size_t index) const;
    int detailLinesAt(std::size_t index) const;
    static int detailLinesOf(const RowTexts& texts) {
        return int(!texts.supplier.isEmpty()) + int(!texts.referenceNo.isEmpty()) +
               int(!texts.note.isEmpty());
    }

    // The rows of `type` (any kind when none) whose product name, reference, supplier or note holds
    // `query`, trimmed, ignoring case; every row when both are unset.
    StockLedger filtered(const std::optional<StockMovementType>& type, const QString& query) const;
    // The same as a pass made here, on the ledger's thread, to be run on one other thread: rows
    // read from a file are read there through a snapshot of their own, which `filtered` would take
    // on whatever thread called it.
    Search search() const;

    friend bool operator==(const StockLedger& a, const StockLedger& b);

private:
    std::size_t rowOf(std::size_t index) const;

    std::shared_ptr<const Rows> m_rows;
    std::shared_ptr<const std::vector<std::uint32_t>> m_picked;  // rows of m_rows; none: every row
};

}  // namespace morvane
