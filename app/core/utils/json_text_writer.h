// Compact JSON text written straight from values, without building a document first: for records
// written on every sale, where the document would be built only to be dumped.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Writes the same bytes as nlohmann's compact dump of the document the calls describe: no spaces,
// keys in call order, reals in its form (2.0, 0.1, 1e+20, null for NaN), texts escaped as it does.
// The caller keeps the nesting right; keys are plain ASCII names given by the code.
class JsonTextWriter final {
public:
    JsonTextWriter& beginObject();
    JsonTextWriter& endObject();
    JsonTextWriter& beginArray();
    JsonTextWriter& endArray();
    JsonTextWriter& key(std::string_view name);

    JsonTextWriter& text(const QString& value);
    // The same from text already in UTF-8, which the caller has checked is well formed.
    JsonTextWriter& utf8Text(std::string_view value);
    JsonTextWriter& real(double value);
    JsonTextWriter& integer(std::int64_t value);
    JsonTextWriter& integer(std::uint64_t value);
    JsonTextWriter& optionalInteger(const std::optional<std::int64_t>& value);  // null when absent
    JsonTextWriter& boolean(bool value);
    JsonTextWriter& null();

    // The text written so far; the writer is empty after.
    std::string take();

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);

    std::string m_text;
    bool m_afterValue = false;  // a value or a closed object or list ends the text: a comma comes next
};

}  // namespace morvane
