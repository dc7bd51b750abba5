// The sentences an order is announced with, in English or Hindi. Item, guest and table names are
// spoken as they are written; only the fixed words change with the language.
#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace morvane {

// A ticket's line as it is spoken: its name and its quantity as text, in the ticket's order.
using SpokenLine = std::pair<QString, QString>;

// "New order. 2 Masala Dosa, 1 Tea. Table 5." Lines without a name are left out; a place the
// kitchen gives tickets without a table ("Counter", "QR order") is not spoken.
QString kdsSpoken(bool hindi, const QList<SpokenLine>& lines, const QString& place);

// The trimmed text in English; in Hindi the order sentence that qrOrderPhrase writes, rewritten,
// and "4 new orders." as such. Any other sentence is spoken in English as it stands.
QString spokenOrder(const QString& text, bool hindi);

}  // namespace morvane
