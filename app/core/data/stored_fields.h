// Reading and writing record fields by index, with the tolerance every stored form shares:
// a missing index or a stored null takes the field's default, integers pass where a real is
// stored if the form allows it, and any other kind makes the record unreadable.
#pragma once

#include <QList>
#include <QString>

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "stowbox/binary/binary_writer.h"
#include "stowbox/binary/record_fields.h"
#include "stowbox/binary/value.h"
#include "stowbox/registry/record.h"

namespace morvane {

class StoredFields final {
public:
    // `recordName` names the record in errors ("BillModel"). The fields must outlive this view.
    StoredFields(const stowbox::RecordFields& fields, const char* recordName);

    // Required fields: missing, null or another kind throws stowbox::StowboxError.
    QString requiredText(std::uint8_t index) const;
    double requiredReal(std::uint8_t index) const;    // a real only
    double requiredNumber(std::uint8_t index) const;  // an integer or a real, as a real
    std::int64_t requiredInteger(std::uint8_t index) const;

    // Optional fields: missing or null gives the fallback; another kind throws.
    QString text(std::uint8_t index, const QString& fallback = {}) const;
    std::optional<QString> optionalText(std::uint8_t index) const;
    double real(std::uint8_t index, double fallback) const;  // a real only
    std::optional<double> optionalReal(std::uint8_t index) const;
    double number(std::uint8_t index, double fallback) const;  // an integer or a real, as a real
    std::optional<double> optionalNumber(std::uint8_t index) const;
    std::int64_t integer(std::uint8_t index, std::int64_t fallback) const;
    std::optional<std::int64_t> optionalInteger(std::uint8_t index) const;
    bool boolean(std::uint8_t index, bool fallback) const;

    // A list of records that are all of class R, as free copies; `recordName` names R in errors.
    // Missing, null, another kind or any other element throws.
    template <std::derived_from<stowbox::Record> R>
    QList<R> requiredRecordList(std::uint8_t index, const char* recordName) const;

    bool has(std::uint8_t index) const;  // present and not null
    // The raw value, nullptr when missing; for fields of several kinds (lists, maps).
    const stowbox::Value* raw(std::uint8_t index) const { return m_fields.get(index); }

    // Throws the record's wrong-kind error for a field the caller found unusable.
    [[noreturn]] void wrongKind(std::uint8_t index, const char* expected) const;

private:
    const stowbox::Value* present(std::uint8_t index) const;  // nullptr when missing or null
    const stowbox::Value& required(std::uint8_t index) const;

    const stowbox::RecordFields& m_fields;
    const char* m_recordName;
};

template <std::derived_from<stowbox::Record> R>
QList<R> StoredFields::requiredRecordList(std::uint8_t index, const char* recordName) const {
    const std::string expected = std::string("a list of ") + recordName + " records";
    const stowbox::Value* value = present(index);
    const stowbox::ValueList* list = value ? value->tryAs<stowbox::ValueList>() : nullptr;
    if (!list) wrongKind(index, expected.c_str());
    QList<R> records;
    records.reserve(static_cast<qsizetype>(list->size()));
    for (const stowbox::Value& element : *list) {
        const std::shared_ptr<R> record = element.asRecord<R>();
        if (!record) wrongKind(index, expected.c_str());
        records.append(*record);
    }
    return records;
}

// A text to store, kept as its QString until it is written: as a field of a record it goes
// straight into the record's bytes, with no UTF-8 copy of its own; anywhere else it becomes the
// Value of its UTF-8.
class StoredText final {
public:
    explicit StoredText(QString text) : m_text(std::move(text)) {}
    operator stowbox::Value() const;
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Stored values of app types.
StoredText storedText(const QString& text);
stowbox::Value storedText(const std::optional<QString>& text);  // null when absent
stowbox::Value storedReal(const std::optional<double>& value);  // null when absent
stowbox::Value storedInteger(const std::optional<std::int64_t>& value);

// A list of records, each written through its own adapter.
template <std::derived_from<stowbox::Record> R>
stowbox::Value storedRecordList(const QList<R>& records) {
    stowbox::ValueList list;
    list.reserve(static_cast<std::size_t>(records.size()));
    for (const R& record : records) list.emplace_back(std::make_shared<R>(record));
    return stowbox::Value(std::move(list));
}

// One field of a record as an adapter writes it: its index and its value, or the text it holds.
struct StoredField {
    StoredField(std::uint8_t index, stowbox::Value value) : index(index), value(std::move(value)) {}
    StoredField(std::uint8_t index, StoredText text) : index(index), value(std::move(text)) {}

    std::uint8_t index;
    std::variant<stowbox::Value, StoredText> value;
};

// Writes the field count, then each index with its value, in the order given.
void writeStoredFields(stowbox::BinaryWriter& writer, std::initializer_list<StoredField> fields);
void writeStoredFields(stowbox::BinaryWriter& writer, std::span<const StoredField> fields);

}  // namespace morvane
