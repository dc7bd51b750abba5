// A lazy list of cards for the party and purchase lists: the model knows only how many rows show
// and asks for a row's texts when the view draws it, so a filter over thousands of records
// formats only the rows on screen.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QString>

#include <functional>

namespace morvane {

// What one card shows: a badge letter or symbol, a bold title and up to two grey lines on the
// left; a bold amount with a coloured status line under it on the right.
struct CardRow {
    QString badge{};
    QString title{};
    QString line1{};
    QString line2{};
    QString amount{};
    QString status{};
    QColor statusColor{};
    QString action{};  // a small button at the far right ("Delete"); empty: none
    QColor badgeColor{};  // invalid: the accent
    QString tag{};        // a small label after the title ("QR order"); empty: none
    QColor actionColor{};  // invalid: the red of a removal
};

class CardListModel final : public QAbstractListModel {
public:
    using RowAt = std::function<CardRow(int row)>;

    explicit CardListModel(QObject* parent = nullptr);

    // A new list of `count` rows whose texts `rowAt` gives.
    void reset(int count, RowAt rowAt);
    CardRow row(int index) const { return m_rowAt(index); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The title as the display text; the rest through row().
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int m_count = 0;
    RowAt m_rowAt;
};

}  // namespace morvane
