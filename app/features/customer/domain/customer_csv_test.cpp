// The customer CSV: headers under their many names or none at all, rows matched by id or by
// any form of the mobile, numbers that cannot be read reported without losing the row, and an
// export that no spreadsheet runs as a formula and that reads back as the same customers.
#include "features/customer/domain/customer_csv.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace morvane {
namespace {

const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'780'000'000'000);
// Earlier than kNow, so a kept creation time can be told from one set by the import.
const QDateTime kBefore = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);

// The id is long enough and has letters and hyphens, but is not a UUID, so it cannot be mistaken
// for one the import generates.
const Customer kAsha{.id = "c1-asha-0000-0000-000000000001", .name = "Asha", .mobile = "9876543210",
                     .gstin = "27AAPFU0939F1ZV", .creditLimit = 5000, .openingDue = 120, .address = "Kothrud",
                     .createdAt = kBefore, .updatedAt = kBefore};

bool isUuid(const QString& id) {
    // The length check admits only the form without braces; fromString alone would accept a braced
    // id too.
    return id.size() == 36 && !QUuid::fromString(id).isNull();
}

TEST(CustomerCsv, RowsMatchStoredCustomersByIdOrMobileAndReadEveryHeaderTheyMayCarry) {
    // The first... fields describe the first change, while the three counts cover the whole
    // import.
    struct Case {
        const char* name;
        const char* text;
        int changes, added, updated;
        const char* firstName;
        const char* firstMobile;
        double firstOpening;
        const char* error;  // the first row error; none when ""
    };
    // Asha is the one stored customer in these cases, so an expected opening due of 120 means her
    // stored value survived the row. In the first case there is no opening due column, so Balance,
    // an alias of outstanding, supplies the 1500.
    const Case cases[] = {
        {"aliases, semicolons and a balance as the opening due",
         "Customer Name;Phone;GST No;Balance\nRavi;09123456789;27aapfu0939f1zv;1,500\n", 1, 1, 0, "Ravi", "9123456789",
         1500, ""},
        {"no header: the default columns", "Ravi,9123456789,,Pune,2000,75,regular\n", 1, 1, 0, "Ravi", "9123456789", 75,
         ""},
        {"one column named Mobile is a header", "Mobile\n9123456789\n", 1, 1, 0, "9123456789", "9123456789", 0, ""},
        {"a name and a number are data", "name,9123456789\n", 1, 1, 0, "name", "9123456789", 0, ""},
        {"91 in front matches the stored customer", "Name,Mobile\n,919876543210\n", 1, 0, 1, "Asha", "9876543210", 120,
         ""},
        {"two rows of one mobile are one change, the later cells winning",
         "Name,Mobile,Address,Notes\nRavi,9123456789,Pune,first\n,+91 91234 56789,,second\n", 1, 1, 0, "Ravi",
         "9123456789", 0, ""},
        {"a row without mobile is refused and still counted", "Name,Mobile\nNo phone,\nRavi,9123456789\n", 1, 1, 0, "Ravi",
         "9123456789", 0, "Row 2: mobile number is required"},
        {"an unreadable opening due keeps the stored one", "Name,Mobile,Opening due\nAsha,9876543210,abc\n", 1, 0, 1,
         "Asha", "9876543210", 120, "Row 2: could not read opening due"},
        {"an empty opening due with an outstanding keeps the stored one",
         "Name,Mobile,Opening due,Outstanding\nAsha,9876543210,,999\n", 1, 0, 1, "Asha", "9876543210", 120, ""},
        // "1.500" is fifteen hundred where the file's numbers put a comma before their decimals.
        {"an opening due in a file of comma decimals",
         "Name;Mobile;Credit limit;Opening due\nRavi;9123456789;2500,50;1.500\n", 1, 1, 0, "Ravi", "9123456789", 1500,
         ""},
        {"an opening due beside a credit limit whose comma groups thousands",
         "Name,Mobile,Credit limit,Opening due\nRavi,9123456789,\"2,000\",1.500\n", 1, 1, 0, "Ravi", "9123456789", 1.5,
         "Row 2: opening due \"1.500\" read as 1.5; the file does not show whether a point groups thousands"},
        {"a Credit Limit (Rs) column is ignored", "Name,Mobile,Credit Limit (Rs)\nRavi,9123456789,x\n", 1, 1, 0, "Ravi",
         "9123456789", 0, ""},
        {"blank text", "  \n", 0, 0, 0, "", "", 0, ""},
        // Rows are named as a spreadsheet shows them: blank lines count, a quoted line break does not.
        {"a refused row after blank lines", "Name,Mobile\n\n\nRavi,9123456789\nNo phone,\n", 1, 1, 0, "Ravi",
         "9123456789", 0, "Row 5: mobile number is required"},
        {"a refused row after an address of two lines",
         "Name,Mobile,Address\nRavi,9123456789,\"12 MG Road\nPune\"\nNo phone,,\n", 1, 1, 0, "Ravi", "9123456789", 0,
         "Row 3: mobile number is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CustomerCsvImport read = CustomerCsv::importText(QString::fromUtf8(c.text), {kAsha}, kNow);
        // Asserted rather than expected, because the checks below read the first change and would
        // run past an empty list.
        ASSERT_EQ(read.changes.size(), c.changes);
        EXPECT_EQ(read.added(), c.added);
        EXPECT_EQ(read.updated(), c.updated);
        // value(0) gives an empty text when there are no errors, so a case with "" also checks
        // that nothing was reported.
        EXPECT_EQ(read.errors.value(0), QString::fromUtf8(c.error));
        if (c.changes == 0) continue;
        const Customer& first = read.changes.front().customer;
        EXPECT_EQ(first.name, QString::fromUtf8(c.firstName));
        EXPECT_EQ(first.mobile, QString::fromUtf8(c.firstMobile));
        EXPECT_DOUBLE_EQ(first.openingDue, c.firstOpening);
        EXPECT_EQ(first.updatedAt, kNow);
        // A new customer has a generated id, which can be checked by its form alone, and starts
        // its life at kNow. A matched one must keep its id and creation time.
        if (read.changes.front().isNew) {
            EXPECT_TRUE(isUuid(first.id));
            EXPECT_EQ(first.createdAt, kNow);
        } else {
            EXPECT_EQ(first.id, kAsha.id);
            EXPECT_EQ(first.createdAt, kBefore);
            EXPECT_EQ(first.address, kAsha.address) << "blank cells keep the saved value";
        }
    }

    // No customer is stored here, so the second row can match only what the first one created,
    // through the phone key that "+91 91234 56789" shares with "9123456789". Its blank address
    // keeps Pune, its note replaces "first", and its blank GSTIN keeps the one already trimmed and
    // upper-cased.
    const CustomerCsvImport merged = CustomerCsv::importText(
        "Name,Mobile,Address,Notes,GSTIN\nRavi,9123456789,Pune,first, 27aapfu0939f1zv \n,+91 91234 56789,,second,\n", {},
        kNow);
    EXPECT_EQ(merged.changes.front().customer.address, QStringLiteral("Pune"));
    EXPECT_EQ(merged.changes.front().customer.notes, QStringLiteral("second"));
    EXPECT_EQ(merged.changes.front().customer.gstin, QStringLiteral("27AAPFU0939F1ZV"));
}

TEST(CustomerCsv, AnIdFromTheFileIsKeptOnlyWhenItLooksLikeOneAndAStoredIdWinsOverTheMobile) {
    // "42" is too short to keep, so a new id is made. The UUID is kept with an unknown mobile but
    // gives way to Asha's id when the mobile is hers. In the last row her id matches although the
    // mobile is another number.
    const struct {
        const char* id;
        const char* mobile;
        bool keepsFileId;
        bool isAsha;
    } cases[] = {
        {"42", "9123456789", false, false},
        {"0f8fad5b-d9cb-469f-a165-70867728950e", "9123456789", true, false},
        {"0f8fad5b-d9cb-469f-a165-70867728950e", "9876543210", false, true},
        {"c1-asha-0000-0000-000000000001", "9123456789", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const CustomerCsvImport read = CustomerCsv::importText(
            QStringLiteral("id,name,mobile\n%1,Someone,%2\n").arg(c.id, c.mobile), {kAsha}, kNow);
        ASSERT_EQ(read.changes.size(), 1);
        const Customer& customer = read.changes.front().customer;
        // A match with Asha is decided first; the empty text stands for an id that cannot be known
        // beforehand and is checked by its form.
        const QString expected = c.isAsha ? kAsha.id : c.keepsFileId ? QString::fromLatin1(c.id) : QString();
        if (expected.isEmpty()) {
            EXPECT_TRUE(isUuid(customer.id));
        } else {
            EXPECT_EQ(customer.id, expected);
        }
        // Keeping an id from the file does not make a customer known: anyone but Asha is new, with
        // either kind of id.
        EXPECT_EQ(read.changes.front().isNew, !c.isAsha);
    }
}

TEST(CustomerCsv, AnExportIsSafeInASpreadsheetAndReadsBackAsTheSameCustomers) {
    // Each field tries a different part of the writing: a name and notes that start like formulas,
    // quotes, a comma and a semicolon, a line break within a cell, and an amount with three
    // decimals.
    const Customer guest{.id = "0f8fad5b-d9cb-469f-a165-70867728950e", .name = "=HYPERLINK(\"http://x\")",
                         .mobile = "9123456789", .creditLimit = 0, .openingDue = 980.125,
                         .address = "12, MG Road; Pune", .notes = "@SUM(A1)\n[qr:7] Table 4", .createdAt = kBefore,
                         .updatedAt = kBefore};
    // The guest is left out on purpose of the lookup by id, so the export must fall back to
    // nothing billed and the opening due.
    const QHash<QString, CustomerLedgerSummary> summaries = {
        {kAsha.id, {.totalBilled = 1000, .paid = 700, .due = 300}}};
    const QString text = CustomerCsv::exportText({kAsha, guest}, summaries);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\uFEFFName,Mobile,GSTIN,Address,Credit limit,Opening due,Purchases,"
                                               "Paid,Outstanding,Notes,id\n")));
    // Amounts as stored, not rounded to paise: a re-import must change nothing.
    EXPECT_TRUE(text.contains(QStringLiteral("Asha,9876543210,27AAPFU0939F1ZV,Kothrud,5000,120,1000,700,"
                                             "300,,c1-asha-0000-0000-000000000001\n")));
    // The apostrophe keeps a spreadsheet from reading the cell as a formula. Quotes inside a cell
    // are doubled, and the address is quoted for its comma, the notes for their line break. The
    // figures 0, 0 and 980.125 are the fallback summary.
    EXPECT_TRUE(text.contains(QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\",9123456789,,\"12, MG Road; Pune\","
                                             "0,980.125,0,0,980.125,\"'@SUM(A1)\n[qr:7] Table 4\"")))
        << text.toStdString();

    // Both customers are passed as stored, so every row matches by id and the creation time, which
    // the file does not carry, comes from the stored record.
    const CustomerCsvImport back = CustomerCsv::importText(text, {kAsha, guest}, kNow);
    EXPECT_TRUE(back.errors.isEmpty());
    ASSERT_EQ(back.changes.size(), 2);
    EXPECT_EQ(back.updated(), 2);
    // Changes come back in file order, which is the export's order, so the index tells which
    // customer to expect. Whole customers are compared, with the change time as the one allowed
    // difference. Asha's file row holds 120 and 300, so reading the wrong column would show here.
    for (int i = 0; i < 2; ++i) {
        Customer expected = i == 0 ? kAsha : guest;
        expected.updatedAt = kNow;
        EXPECT_EQ(back.changes[i].customer, expected) << "the opening due, not the outstanding, comes back";
    }
}

}  // namespace
}  // namespace morvane
