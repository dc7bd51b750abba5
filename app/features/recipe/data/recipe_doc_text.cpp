#include "features/recipe/data/recipe_doc_text.h"

#include <string_view>

#include "core/utils/json_text_writer.h"
#include "stowbox/binary/utf8.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

// The writer takes names as given, so a name is written by it only where the dump would write
// it unescaped.
bool plainName(std::string_view name) {
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
    }
    return true;
}

// Writes `value`; false, with the writer left part way, where it holds what only the dump writes
// as it does (a name to escape, a text that is not UTF-8, binary data).
bool write(JsonTextWriter& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            out.beginObject();
            for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
                if (!plainName(name)) return false;
                out.key(name);
                if (!write(out, member)) return false;
            }
            out.endObject();
            return true;
        case Json::value_t::array:
            out.beginArray();
            for (const Json& element : value)
                if (!write(out, element)) return false;
            out.endArray();
            return true;
        case Json::value_t::string: {
            const std::string& text = value.get_ref<const std::string&>();
            // The dump's check is as strict: no overlong form, no surrogate, nothing past U+10FFFF.
            if (!stowbox::isValidUtf8(text)) return false;
            out.utf8Text(text);
            return true;
        }
        case Json::value_t::number_integer:
            out.integer(value.get<std::int64_t>());
            return true;
        case Json::value_t::number_unsigned:
            out.integer(value.get<std::uint64_t>());
            return true;
        case Json::value_t::number_float:
            out.real(value.get<double>());
            return true;
        case Json::value_t::boolean:
            out.boolean(value.get<bool>());
            return true;
        case Json::value_t::null:
            out.null();
            return true;
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    return false;
}

}  // namespace

std::string recipeDocText(const Json& doc) {
    JsonTextWriter out;
    if (write(out, doc)) return out.take();
    // The dump itself, for what it alone writes or refuses.
    return doc.dump();
}

}  // namespace morvane
