// Enum members as the label JSON names them: a member by its name, the fallback for any other
// value.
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

}  // namespace morvane
