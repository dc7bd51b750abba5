// Lenient reads of label JSON members: an enum member by its name and a number, each with the
// fallback for any other value.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <string>

namespace morvane {

template <class Enum, std::size_t N>
Enum enumByName(const nlohmann::ordered_json& json, const char* key, const std::array<const char*, N>& names,
                Enum fallback) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string()) return fallback;
    const std::string& text = found->template get_ref<const std::string&>();
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i]) return static_cast<Enum>(i);
    return fallback;
}

inline double jsonNumberOr(const nlohmann::ordered_json& json, const char* key, double fallback) {
    const auto found = json.find(key);
    return found != json.end() && found->is_number() ? found->get<double>() : fallback;
}

}  // namespace morvane
