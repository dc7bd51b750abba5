// The fast-entry line of the counter ("2 chai", "chai x2", "2chai", "chai 2", an item code) read as
// a count and the text to look up.
#pragma once

#include <QString>

namespace morvane {

struct FastEntryInput {
    int quantity = 1;  // 1..999
    QString name{};    // trimmed; empty only for an empty line

    // A single digit typed alone ("5"), which the counter takes as a quick-item number.
    bool isLoneDigit() const;

    friend bool operator==(const FastEntryInput&, const FastEntryInput&) = default;
};

// The order-entry forms first ("2*101", "2 x dosa", "dosa x2", "2 masala dosa"), then a count
// glued to a name ("2chai"), then a count after the name ("chai 2"), else 1 and the whole text.
// Pure.
FastEntryInput parseFastEntry(const QString& text);

}  // namespace morvane
