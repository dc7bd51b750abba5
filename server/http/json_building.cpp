/*
 * Builds an ordered JSON document from the events of nlohmann's SAX parser. A stack holds the
 * objects and arrays still open; each finished value goes through put, which adds it to the
 * innermost open one, or keeps it as the root when none is open. A closed object or array leaves
 * the stack before it is handed on the same way.
 */
#include "server/http/json_building.h"

#include <utility>
#include <vector>

namespace morvane::server {

namespace {

// Nlohmann's reader of events, building each object's members in a vector that moves them as it
// grows, and the object itself at its end.
class OrderedBuilder {
public:
    explicit OrderedBuilder(std::size_t membersToAdd) : m_membersToAdd(membersToAdd) {}

    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t&) { return put(Json(value)); }
    bool string(string_t& value) { return put(Json(std::move(value))); }
    bool binary(binary_t& value) { return put(Json::binary(std::move(value))); }

    // The size is ignored: for JSON text the parser cannot know it before the members are read.
    bool start_object(std::size_t) {
        m_open.push_back({true, {}, {}, Json()});
        return true;
    }
    bool key(string_t& key) {
        m_open.back().key = std::move(key);
        return true;
    }
    bool end_object() {
        Open done = std::move(m_open.back());
        m_open.pop_back();
        Json object = Json::object();
        auto& members = object.get_ref<Json::object_t&>();
        // The pop comes first, so an empty stack here means the top object: three members read
        // with membersToAdd 6 reserve nine places.
        members.reserve(done.members.size() + (m_open.empty() ? m_membersToAdd : 0));
        for (auto& [key, value] : done.members) {
            const auto [at, added] = members.emplace(key, std::move(value));
            // A key already there leaves the value unmoved by emplace, so it can still be moved
            // here: {"a": 1, "b": 2, "a": 3} ends as a 3, b 2.
            if (!added) at->second = std::move(value);
        }
        return put(std::move(object));
    }
    bool start_array(std::size_t) {
        m_open.push_back({false, {}, {}, Json::array()});
        return true;
    }
    bool end_array() {
        Json array = std::move(m_open.back().array);
        m_open.pop_back();
        return put(std::move(array));
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

    Json taken() { return std::move(m_root); }

private:
    struct Open {
        bool isObject;
        std::vector<std::pair<std::string, Json>> members;  // of an object
        std::string key;                                    // an object's member being read
        Json array;                                         // of an array
    };

    bool put(Json value) {
        if (m_open.empty()) {
            m_root = std::move(value);
        } else if (Open& open = m_open.back(); open.isObject) {
            // The key is moved out; the next member's key event fills it again before its value
            // comes.
            open.members.emplace_back(std::move(open.key), std::move(value));
        } else {
            open.array.push_back(std::move(value));
        }
        return true;
    }

    const std::size_t m_membersToAdd;  // room left in an object at the top
    std::vector<Open> m_open;  // the objects and arrays being read, innermost last
    Json m_root;
};

}  // namespace

Json parsedJson(const std::string& text, std::size_t membersToAdd) {
    OrderedBuilder builder(membersToAdd);
    // Text left over after the first value fails the parse too; what the builder held until then
    // is dropped with it.
    if (!Json::sax_parse(text, &builder)) return Json(Json::value_t::discarded);
    return builder.taken();
}

void makeRoomFor(Json& object, std::size_t members) {
    if (object.is_object()) object.get_ref<Json::object_t&>().reserve(members);
}

}  // namespace morvane::server
