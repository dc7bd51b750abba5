// Shared field reading and writing of the record adapters.
#include "core/data/stored_fields.h"

#include <string_view>
#include <variant>

#include "core/utils/utf8_text.h"
#include "stowbox/stowbox_error.h"

namespace morvane {

using stowbox::Value;

namespace {

// Reads a record's fields by index with checks on presence and kind, and writes fields out as a
// count followed by index and value pairs. The typed readers go through present(), which folds a
// missing index and a stored null into nullptr. required() turns that nullptr into an error, while
// the optional readers turn it into nullopt or the caller's fallback. A value of another kind ends
// in wrongKind(), which throws, so each as<T>() runs only on a kind already checked. On the way
// out a StoredText stays a QString until writeStoredFields() hands it to the writer.
const char* kindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Integer:
            return "integer";
        case Value::Kind::Real:
            return "real";
        case Value::Kind::Boolean:
            return "yes/no";
        case Value::Kind::Text:
            return "text";
        case Value::Kind::Bytes:
            return "byte array";
        case Value::Kind::IntegerList:
            return "integer list";
        case Value::Kind::RealList:
            return "real list";
        case Value::Kind::BooleanList:
            return "yes/no list";
        case Value::Kind::TextList:
            return "text list";
        case Value::Kind::List:
            return "list";
        case Value::Kind::Map:
            return "map";
        case Value::Kind::LinkedList:
            return "linked list";
        case Value::Kind::Record:
            return "record";
    }
    // Reached only by a value outside the enumerators above; leaving out a default label lets the
    // compiler warn when a new kind has no name here.
    return "value";
}

// The size is passed along, so a text with a NUL inside is not cut short there. Byte sequences
// that are not valid UTF-8 become replacement characters instead of an error.
QString toText(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

// Keeps a reference and a bare pointer, no copies, so the name must live as long as the view too;
// a string literal does.
StoredFields::StoredFields(const stowbox::RecordFields& fields, const char* recordName)
    : m_fields(fields), m_recordName(recordName) {}

void StoredFields::wrongKind(std::uint8_t index, const char* expected) const {
    // Looks the field up again without present(), so that the message can tell a stored null
    // ("null") from a missing index ("nothing"). An integer in a text field 2 of "BillModel" gives
    // "BillModel: field 2 holds integer, expected text."
    const Value* value = m_fields.get(index);
    const std::string found = value ? kindName(value->kind()) : "nothing";
    throw stowbox::StowboxError(std::string(m_recordName) + ": field " + std::to_string(index) + " holds " +
                                found + ", expected " + expected + ".");
}

const Value* StoredFields::present(std::uint8_t index) const {
    const Value* value = m_fields.get(index);
    return value && !value->isNull() ? value : nullptr;
}

const Value& StoredFields::required(std::uint8_t index) const {
    const Value* value = present(index);
    // wrongKind() never returns, so the dereference below cannot meet a nullptr.
    if (!value) wrongKind(index, "a value");
    return *value;
}

bool StoredFields::has(std::uint8_t index) const {
    return present(index) != nullptr;
}

QString StoredFields::requiredText(std::uint8_t index) const {
    const Value& value = required(index);
    if (!value.is<std::string>()) wrongKind(index, "text");
    return toText(value.as<std::string>());
}

double StoredFields::requiredReal(std::uint8_t index) const {
    const Value& value = required(index);
    if (!value.is<double>()) wrongKind(index, "a real");
    return value.as<double>();
}

// The integer is tested first and widened: a stored 7 comes back as 7.0. Beyond 2^53 the nearest
// double is returned, as not every integer has an exact one.
double StoredFields::requiredNumber(std::uint8_t index) const {
    const Value& value = required(index);
    if (value.is<std::int64_t>()) return static_cast<double>(value.as<std::int64_t>());
    if (!value.is<double>()) wrongKind(index, "a number");
    return value.as<double>();
}

std::int64_t StoredFields::requiredInteger(std::uint8_t index) const {
    const Value& value = required(index);
    if (!value.is<std::int64_t>()) wrongKind(index, "an integer");
    return value.as<std::int64_t>();
}

// The fallback stands in for absence only. A field of another kind throws inside optionalText(),
// before value_or() is reached; real(), number() and integer() work the same way.
QString StoredFields::text(std::uint8_t index, const QString& fallback) const {
    return optionalText(index).value_or(fallback);
}

std::optional<QString> StoredFields::optionalText(std::uint8_t index) const {
    const Value* value = present(index);
    if (!value) return std::nullopt;
    if (!value->is<std::string>()) wrongKind(index, "text");
    return toText(value->as<std::string>());
}

double StoredFields::real(std::uint8_t index, double fallback) const {
    return optionalReal(index).value_or(fallback);
}

std::optional<double> StoredFields::optionalReal(std::uint8_t index) const {
    const Value* value = present(index);
    if (!value) return std::nullopt;
    if (!value->is<double>()) wrongKind(index, "a real");
    return value->as<double>();
}

double StoredFields::number(std::uint8_t index, double fallback) const {
    return optionalNumber(index).value_or(fallback);
}

std::optional<double> StoredFields::optionalNumber(std::uint8_t index) const {
    const Value* value = present(index);
    if (!value) return std::nullopt;
    if (value->is<std::int64_t>()) return static_cast<double>(value->as<std::int64_t>());
    if (!value->is<double>()) wrongKind(index, "a number");
    return value->as<double>();
}

std::int64_t StoredFields::integer(std::uint8_t index, std::int64_t fallback) const {
    return optionalInteger(index).value_or(fallback);
}

std::optional<std::int64_t> StoredFields::optionalInteger(std::uint8_t index) const {
    const Value* value = present(index);
    if (!value) return std::nullopt;
    if (!value->is<std::int64_t>()) wrongKind(index, "an integer");
    return value->as<std::int64_t>();
}

bool StoredFields::boolean(std::uint8_t index, bool fallback) const {
    const Value* value = present(index);
    if (!value) return fallback;
    // No conversion from numbers: a stored 0 or 1 throws here instead of reading as false or true.
    if (!value->is<bool>()) wrongKind(index, "yes/no");
    return value->as<bool>();
}

// The UTF-8 is made anew at each conversion, not when the StoredText is built, so a text that the
// writer takes directly never pays for it.
StoredText::operator Value() const {
    return Value(utf8Of(m_text));
}

// Returns the wrapper, not a Value, so that a StoredField picks its StoredText constructor and the
// QString survives until the write.
StoredText storedText(const QString& text) {
    return StoredText(text);
}

Value storedText(const std::optional<QString>& text) {
    // An empty but present text stays a text; only nullopt becomes null. Both branches must be a
    // Value, so here the UTF-8 is made at once.
    return text ? Value(storedText(*text)) : Value();
}

Value storedReal(const std::optional<double>& value) {
    return value ? Value(*value) : Value();
}

Value storedInteger(const std::optional<std::int64_t>& value) {
    return value ? Value(*value) : Value();
}

void writeStoredFields(stowbox::BinaryWriter& writer, std::initializer_list<StoredField> fields) {
    // The span only borrows the list's array, which lives until this call is over.
    writeStoredFields(writer, std::span<const StoredField>(fields.begin(), fields.size()));
}

void writeStoredFields(stowbox::BinaryWriter& writer, std::span<const StoredField> fields) {
    // The count is the number of entries, taken before any is written. Indexes are not compared,
    // so one given twice is counted and written twice.
    writer.writeFieldCount(fields.size());
    for (const StoredField& field : fields) {
        writer.writeByte(field.index);
        const auto* stored = std::get_if<StoredText>(&field.value);
        if (!stored) {
            writer.write(std::get<Value>(field.value));
            continue;
        }
        const QStringView text(stored->text());
        // Tries the UTF-16 text as plain ASCII first; on false the same text is written as a UTF-8
        // Value. This relies on a refused attempt leaving no bytes behind, or the field would hold
        // part of the text twice.
        if (!writer.writeAsciiText(std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size()))))
            writer.write(Value(*stored));
    }
}

}  // namespace morvane
