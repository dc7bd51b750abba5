/*
 * Writes customers with their ledger figures as CSV text, and turns such text back into a list of
 * changed customers without storing anything. On import the first row either names the columns or
 * is data in a default order, and the money cells of the whole file settle the decimal mark before
 * any row is read. Rows are then taken in file order, each matched by id, then by phone key, and
 * laid over the customer it matched. The lookup tables are updated after each accepted row, so a
 * later row sees the result of an earlier one.
 */
#include "features/customer/domain/customer_csv.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <optional>

#include "core/csv/csv_codec.h"
#include "core/utils/phone_number.h"

namespace morvane {

namespace {

// Marks a header that is recognised but never read: it does not count towards finding a header row
// and gets no column in the index.
const QString kIgnore = QStringLiteral("ignore");

// Normalised header to field key.
const QHash<QString, QString>& aliases() {
    // The table is built once, on the first call. Its keys are looked up with the result of
    // normalisedHeader, so a new alias must be written in that form: lower case, with single
    // underscores between words.
    static const QHash<QString, QString> table = [] {
        const std::pair<const char*, const char*> entries[] = {
            {"id", "id"}, {"customer_id", "id"},
            {"name", "name"}, {"customer_name", "name"}, {"customer", "name"}, {"party", "name"},
            {"party_name", "name"},
            {"mobile", "mobile"}, {"phone", "mobile"}, {"mobile_no", "mobile"}, {"mobile_number", "mobile"},
            {"phone_number", "mobile"}, {"contact", "mobile"}, {"contact_no", "mobile"}, {"whatsapp", "mobile"},
            {"gstin", "gstin"}, {"gst_no", "gstin"}, {"gst_number", "gstin"}, {"customer_gstin", "gstin"},
            {"gst", "gstin"},
            {"address", "address"}, {"addr", "address"}, {"customer_address", "address"},
            {"credit_limit", "credit_limit"}, {"credit", "credit_limit"}, {"creditlimit", "credit_limit"},
            {"opening_due", "opening_due"}, {"opening_balance", "opening_due"}, {"previous_due", "opening_due"},
            {"opening", "opening_due"},
            {"outstanding", "outstanding"}, {"due", "outstanding"}, {"balance", "outstanding"},
            {"balance_due", "outstanding"},
            {"notes", "notes"}, {"note", "notes"}, {"remarks", "notes"}, {"remark", "notes"},
            {"purchases", "ignore"}, {"paid", "ignore"}, {"total", "ignore"},
        };
        QHash<QString, QString> built;
        for (const auto& [header, field] : entries) built.insert(QString::fromLatin1(header), QString::fromLatin1(field));
        return built;
    }();
    return table;
}

// The column order assumed when the first row is data. "Ravi,9123456789,,Pune,2000,75,regular"
// gives a credit limit of 2000 and an opening due of 75. There is no id column here, so such rows
// match by phone alone.
const QStringList kDefaultHeader = {"name", "mobile", "gstin", "address", "credit_limit", "opening_due", "notes"};

bool isHeader(const QStringList& row) {
    const auto known = std::count_if(row.begin(), row.end(), [](const QString& cell) {
        const QString field = aliases().value(CustomerCsv::normalisedHeader(cell));
        return !field.isEmpty() && field != kIgnore;
    });
    // One known word among several cells may be data: "name,9123456789" is a customer called
    // "name". Two known cells, or a single-column row holding one, make a header.
    return known >= 2 || (known == 1 && row.size() == 1);
}

// Field key to column; a field keeps the first column that names it.
QHash<QString, qsizetype> indexHeader(const QStringList& header) {
    QHash<QString, qsizetype> index;
    for (qsizetype column = 0; column < header.size(); ++column) {
        const QString field = aliases().value(CustomerCsv::normalisedHeader(header[column]));
        if (field.isEmpty() || field == kIgnore || index.contains(field)) continue;
        index.insert(field, column);
    }
    return index;
}

// The row's cells by field, trimmed and given back as they were before the export guarded them.
QHash<QString, QString> readRow(const QStringList& row, const QHash<QString, qsizetype>& index) {
    // Every indexed field gets an entry, and a row too short to reach its column gives an empty
    // text, so a missing cell is treated as a blank one.
    QHash<QString, QString> cells;
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        cells.insert(it.key(), it.value() < row.size() ? CsvCodec::unguard(row[it.value()].trimmed()) : QString());
    return cells;
}

// The money columns, whose cells together tell the file's decimal mark.
constexpr const char* kMoneyFields[] = {"credit_limit", "opening_due", "outstanding"};

// Collects the money cells of every row from `first` on, since one cell such as "1.500" can be
// ambiguous alone while "2500,50" elsewhere in the file settles it. An outstanding column counts
// as evidence even when its values are not imported.
CsvDecimalMark decimalMarkOf(const QList<CsvRecord>& rows, qsizetype first, const QHash<QString, qsizetype>& index) {
    QStringList cells;
    for (const char* field : kMoneyFields) {
        const auto at = index.constFind(QLatin1String(field));
        if (at == index.cend()) continue;
        for (qsizetype r = first; r < rows.size(); ++r)
            if (*at < rows[r].cells.size()) cells << rows[r].cells[*at];
    }
    return CsvCodec::decimalMarkOf(cells);
}

// A blank cell gives the fallback silently and an unreadable one gives it with an error. A guessed
// number is still used, and its error tells the user how it was read.
double numberOr(const QString& cell, CsvDecimalMark mark, QStringList& errors, int row, const char* label,
                double fallback) {
    if (cell.trimmed().isEmpty()) return fallback;
    const std::optional<CsvNumber> number = CsvCodec::readNumber(cell, mark);
    if (!number) {
        errors << QStringLiteral("Row %1: could not read %2").arg(row).arg(QLatin1String(label));
        return fallback;
    }
    if (number->guessed)
        errors << QStringLiteral("Row %1: %2 \"%3\" read as %4; the file does not show whether a point groups thousands")
                      .arg(row)
                      .arg(QLatin1String(label), cell.trimmed(), CsvCodec::numberCell(number->value));
    return number->value;
}

QString withoutSpaces(const QString& text) {
    QString kept;
    for (const QChar c : text)
        if (!c.isSpace()) kept.append(c);
    return kept;
}

// An id from a file is kept only when it looks like one this system or a spreadsheet of ours made.
bool looksLikeId(const QString& id) {
    // The letter or hyphen is needed as well as the length, so neither a row number such as 42 nor
    // a long string of digits becomes a customer id.
    return id.size() >= 16 && std::any_of(id.begin(), id.end(), [](QChar c) {
               return c == u'-' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
           });
}

}  // namespace

int CustomerCsvImport::added() const {
    return static_cast<int>(std::count_if(changes.begin(), changes.end(), [](const auto& c) { return c.isNew; }));
}

int CustomerCsvImport::updated() const {
    return static_cast<int>(changes.size()) - added();
}

const QStringList& CustomerCsv::headers() {
    // The order must stay that of the cells appended in exportText. The names must also stay known
    // to the alias table, or an exported file would lose those columns when imported again.
    static const QStringList columns = {"Name",      "Mobile", "GSTIN", "Address",     "Credit limit", "Opening due",
                                        "Purchases", "Paid",   "Outstanding", "Notes", "id"};
    return columns;
}

QString CustomerCsv::exportText(const QList<Customer>& customers,
                                const QHash<QString, CustomerLedgerSummary>& summaries) {
    QList<QStringList> rows;
    rows.reserve(customers.size());
    for (const Customer& customer : customers) {
        // A customer without a summary has nothing billed, so the due is the opening due, held at
        // zero or above. An opening due of -50 exports as -50 in its own column and 0 under
        // Outstanding.
        const CustomerLedgerSummary summary = summaries.value(
            customer.id, CustomerLedgerSummary{.due = std::max(0.0, customer.openingDue)});
        rows.append({customer.name, customer.mobile, customer.gstin, customer.address,
                     CsvCodec::numberCell(customer.creditLimit), CsvCodec::numberCell(customer.openingDue),
                     CsvCodec::numberCell(summary.totalBilled), CsvCodec::numberCell(summary.paid),
                     CsvCodec::numberCell(summary.due), customer.notes, customer.id});
    }
    return CsvCodec::write(headers(), rows);
}

// Each run of characters other than a-z and 0-9 becomes one underscore, and those at the ends are
// dropped. "Credit Limit (Rs)" becomes "credit_limit_rs", which is no alias, so that column is
// skipped. Lower-casing comes first because capitals would otherwise turn into underscores.
QString CustomerCsv::normalisedHeader(const QString& cell) {
    QString text = cell.trimmed().toLower();
    text.remove(QChar(0xFEFF));
    QString out;
    for (const QChar c : text) {
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (kept)
            out.append(c);
        else if (!out.endsWith(u'_'))
            out.append(u'_');
    }
    while (out.startsWith(u'_')) out.remove(0, 1);
    while (out.endsWith(u'_')) out.chop(1);
    return out;
}

CustomerCsvImport CustomerCsv::importText(const QString& text, const QList<Customer>& existing, const QDateTime& now) {
    CustomerCsvImport result;
    const QList<CsvRecord> rows = CsvCodec::parseRecords(text);
    if (rows.isEmpty()) return result;
    const bool hasHeader = isHeader(rows.front().cells);
    const QHash<QString, qsizetype> index = indexHeader(hasHeader ? rows.front().cells : kDefaultHeader);
    const CsvDecimalMark mark = decimalMarkOf(rows, hasHeader ? 1 : 0, index);

    // `known` keeps the ids from before the import and is not added to, so it decides isNew. byId
    // and byKey follow the rows as they are applied. A blank phone key is never stored, so
    // customers without a usable number cannot match each other.
    QSet<QString> known;
    QHash<QString, Customer> byId;
    QHash<QString, Customer> byKey;
    for (const Customer& customer : existing) {
        known.insert(customer.id);
        byId.insert(customer.id, customer);
        if (const QString key = PhoneNumber::key(customer.mobile); !key.isEmpty()) byKey.insert(key, customer);
    }

    // The hash has no order of its own; this list keeps the ids in the order they were first met.
    QStringList order;
    QHash<QString, CustomerCsvChange> changes;
    for (qsizetype r = hasHeader ? 1 : 0; r < rows.size(); ++r) {
        const int n = rows[r].line;
        const QStringList& row = rows[r].cells;
        if (std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.trimmed().isEmpty(); })) continue;
        const QHash<QString, QString> cells = readRow(row, index);
        const QString id = cells.value("id").trimmed();
        QString mobile = PhoneNumber::normalize(cells.value("mobile"));
        // A number that normalize returns empty for is kept as typed, without spaces, so it does
        // not count as missing.
        if (mobile.isEmpty()) mobile = withoutSpaces(cells.value("mobile"));

        // The id is tried first, so a row may change the mobile of the customer it names. An id
        // that is not found falls through to the phone key.
        std::optional<Customer> match;
        if (!id.isEmpty() && byId.contains(id))
            match = byId.value(id);
        else if (!mobile.isEmpty() && byKey.contains(PhoneNumber::key(mobile)))
            match = byKey.value(PhoneNumber::key(mobile));
        // A mobile is required even when the id has matched.
        if (mobile.isEmpty()) {
            result.errors << QStringLiteral("Row %1: mobile number is required").arg(n);
            continue;
        }
        const QString name = cells.value("name").trimmed();
        // A matched customer keeps its own id, even if the row found it by phone and carries a
        // different one.
        const QString customerId = match              ? match->id
                                   : looksLikeId(id) ? id
                                                     : QUuid::createUuid().toString(QUuid::WithoutBraces);
        const Customer base = match ? *match
                                    : Customer{.id = customerId,
                                               .name = name.isEmpty() ? mobile : name,
                                               .mobile = mobile,
                                               .createdAt = now,
                                               .updatedAt = now};
        // Takes the old version out of both tables before the new one goes in. If an id row moves
        // a customer from 9876543210 to 9123456789, a later row with the old number must no longer
        // find them. The comparison leaves an entry alone when it belongs to another customer
        // sharing that number.
        if (match) {
            if (byId.contains(match->id) && byId.value(match->id) == *match) byId.remove(match->id);
            const QString matchKey = PhoneNumber::key(match->mobile);
            if (byKey.contains(matchKey) && byKey.value(matchKey) == *match) byKey.remove(matchKey);
        }

        // An opening due column rules out the outstanding one, even where its cell is blank. An
        // export carries both, and reading an outstanding of 300 over an opening due of 120 would
        // change the customer.
        double openingDue = base.openingDue;
        if (index.contains("opening_due") && !cells.value("opening_due").isEmpty())
            openingDue = numberOr(cells.value("opening_due"), mark, result.errors, n, "opening due", base.openingDue);
        else if (!index.contains("opening_due") && !cells.value("outstanding").isEmpty())
            openingDue = numberOr(cells.value("outstanding"), mark, result.errors, n, "outstanding", base.openingDue);
        const QString gstinCell = cells.value("gstin");
        // Blank cells keep the base value, so an import cannot clear a field. The mobile always
        // comes from the row. The opening due was read above, so its error precedes the credit
        // limit's.
        const Customer customer{
            .id = customerId,
            .name = !name.isEmpty() ? name : !base.name.isEmpty() ? base.name : mobile,
            .mobile = mobile,
            .gstin = gstinCell.trimmed().isEmpty() ? base.gstin : withoutSpaces(gstinCell).toUpper(),
            .creditLimit = cells.value("credit_limit").trimmed().isEmpty()
                               ? base.creditLimit
                               : numberOr(cells.value("credit_limit"), mark, result.errors, n, "credit limit", base.creditLimit),
            .openingDue = openingDue,
            .address = cells.value("address").trimmed().isEmpty() ? base.address : cells.value("address").trimmed(),
            .notes = cells.value("notes").trimmed().isEmpty() ? base.notes : cells.value("notes").trimmed(),
            .createdAt = base.createdAt,
            .updatedAt = now};
        // isNew is set at the first row of a customer and stays. A later row replaces the whole
        // customer without losing earlier cells, because its base was the earlier result.
        if (!changes.contains(customerId)) {
            order << customerId;
            changes.insert(customerId, {customer, !known.contains(customerId)});
        } else {
            changes[customerId].customer = customer;
        }
        // Makes this version the base for later rows with the same id or phone key, including rows
        // of a customer the file itself introduced.
        byId.insert(customerId, customer);
        if (const QString key = PhoneNumber::key(mobile); !key.isEmpty()) byKey.insert(key, customer);
    }
    for (const QString& id : order) result.changes.append(changes.value(id));
    return result;
}

}  // namespace morvane
