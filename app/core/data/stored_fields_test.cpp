// The tolerance rules every stored form shares.
#include "core/data/stored_fields.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/utils/utf8_text.h"
#include "stowbox/binary/binary_writer_impl.h"
#include "stowbox/registry/type_registry_impl.h"
#include "stowbox/stowbox_error.h"

namespace morvane {
namespace {

using stowbox::Value;

// Tests StoredFields on records built in memory by fieldsOf(), without a box or a file. They cover
// absent fields, fields of another kind, integers read as reals, the wording of errors, and lists
// of records. One test also runs writeStoredFields() twice, over QStrings and over their UTF-8
// Values, and compares the bytes.
stowbox::RecordFields fieldsOf(std::initializer_list<std::pair<std::uint8_t, Value>> pairs) {
    stowbox::RecordFields fields;
    for (const auto& [index, value] : pairs) fields.set(index, value);
    return fields;
}

TEST(StoredFields, MissingAndNullTakeTheDefaultWhileAnotherKindIsAnError) {
    // One field of each sort: text at 0, a stored null at 1, an integer at 2 and a real at 3.
    // Index 9, read below, is never set.
    const auto fields = fieldsOf({{0, Value("Tea")}, {1, Value()}, {2, Value(7)}, {3, Value(2.5)}});
    const StoredFields stored(fields, "TestModel");
    EXPECT_EQ(stored.text(1, "pcs"), "pcs");
    EXPECT_EQ(stored.text(9, "pcs"), "pcs");
    EXPECT_FALSE(stored.optionalText(1).has_value());
    EXPECT_EQ(stored.integer(2, 5), 7);
    // The real 2.5 must neither be cut to 2 nor give way to the fallback 5.
    EXPECT_THROW(stored.integer(3, 5), stowbox::StowboxError);
    EXPECT_THROW(stored.text(2), stowbox::StowboxError);
    EXPECT_THROW(stored.boolean(0, false), stowbox::StowboxError);
}

TEST(StoredFields, IntegersPassAsRealsOnlyWhereTheFormAllowsIt) {
    const auto fields = fieldsOf({{4, Value(7)}});
    const StoredFields stored(fields, "TestModel");
    EXPECT_DOUBLE_EQ(stored.number(4, 0), 7.0);
    EXPECT_DOUBLE_EQ(stored.requiredNumber(4), 7.0);
    // The same stored 7 that number() accepts is refused by real(), even though a fallback is
    // given.
    EXPECT_THROW(stored.real(4, 0), stowbox::StowboxError);
    EXPECT_THROW(stored.requiredReal(4), stowbox::StowboxError);
}

TEST(StoredFields, RequiredFieldsRefuseMissingAndNullNamingTheRecordAndIndex) {
    const auto fields = fieldsOf({{1, Value()}});
    const StoredFields stored(fields, "ProductModel");
    // Index 0 was never set and index 1 holds a null, the two ways a field can be absent.
    for (std::uint8_t index : {0, 1}) {
        try {
            stored.requiredText(index);
            // Reached only if requiredText() returned instead of throwing; FAIL() then ends the
            // test.
            FAIL() << "field " << int(index) << " was accepted";
        } catch (const stowbox::StowboxError& error) {
            EXPECT_NE(std::string(error.what()).find("ProductModel: field " + std::to_string(index)),
                      std::string::npos);
        }
    }
}

TEST(StoredFields, TextKeepsNonLatinLettersThroughUtf8) {
    const QString name = QString::fromUtf8("चाय");
    // storedText() turns into a Value here, so the round trip covers both the encoding and the
    // decoding.
    const auto fields = fieldsOf({{0, storedText(name)}});
    EXPECT_EQ(StoredFields(fields, "TestModel").requiredText(0), name);
}

// A text kept as its QString goes into the record as the very bytes of its UTF-8 Value, whether
// the record's writer narrows it or converts it.
TEST(StoredFields, ARecordsTextsWrittenFromTheirQStringsAreTheBytesOfTheirUtf8) {
    // A null and an empty QString, pure ASCII, letters outside Latin, a text that starts as ASCII
    // and then leaves it, and a lone surrogate, which has no valid UTF-8 form. The "café" text
    // matters because an ASCII attempt that fails midway must leave nothing in the record.
    const QString texts[] = {QString(),
                             QStringLiteral(""),
                             QStringLiteral("9f0c2a1e-4b7d-4c3e-8f21-5a6b7c8d9e0f"),
                             QString::fromUtf8("चाय"),
                             QString::fromUtf8("café ₹20"),
                             QString(QChar(0xD800)) + QStringLiteral("x")};
    const stowbox::TypeRegistryImpl registry;
    stowbox::BinaryWriterImpl fromQStrings(registry);
    stowbox::BinaryWriterImpl fromUtf8(registry);
    std::vector<StoredField> kept;
    std::vector<StoredField> converted;
    for (const QString& text : texts) {
        // The size before the append serves as the index, so both vectors number the texts 0 to 5
        // and can differ only in how the text is held.
        kept.emplace_back(static_cast<std::uint8_t>(kept.size()), storedText(text));
        converted.emplace_back(static_cast<std::uint8_t>(converted.size()), Value(utf8Of(text)));
    }
    writeStoredFields(fromQStrings, kept);
    writeStoredFields(fromUtf8, converted);
    EXPECT_EQ(fromQStrings.takeBytes(), fromUtf8.takeBytes());
}

// Has no adapter and needs none: these lists are held in memory and never written to bytes.
struct TestLine final : stowbox::Record {
    explicit TestLine(QString name = {}) : name(std::move(name)) {}
    QString name;
};

TEST(StoredFields, RecordListsGiveCopiesAndRefuseAnyOtherElement) {
    const Value written = storedRecordList(QList<TestLine>{TestLine("tea"), TestLine("bun")});
    // Index 4 mixes a proper TestLine with an integer, so one wrong element must refuse the whole
    // list. Index 5 is no list, 6 is an empty one, and 7 is left unset.
    const auto fields =
        fieldsOf({{3, written},
                  {4, Value(stowbox::ValueList{written.as<stowbox::ValueList>()[0], Value(1)})},
                  {5, Value("tea")},
                  {6, Value(stowbox::ValueList{})}});
    const StoredFields stored(fields, "BillModel");
    const QList<TestLine> lines = stored.requiredRecordList<TestLine>(3, "TestLine");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].name, "bun");
    // An empty list is a value in its own right and must not be taken for a missing field.
    EXPECT_TRUE(stored.requiredRecordList<TestLine>(6, "TestLine").isEmpty());
    for (std::uint8_t index : {4, 5, 7}) {
        try {
            stored.requiredRecordList<TestLine>(index, "TestLine");
            FAIL() << "field " << int(index) << " was accepted";
        } catch (const stowbox::StowboxError& error) {
            // All three failures name the expected list, including index 4, where the field itself
            // is a list and only an element is wrong.
            EXPECT_NE(std::string(error.what()).find("expected a list of TestLine records"),
                      std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace morvane
