// The stored text of a recipe document: its compact dump, written without the dump's serializer.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace morvane {

// The same bytes as `doc.dump()`, and the same refusal of a text that is not UTF-8. Every sale of a
// dish stores its consumption and audit documents, and the serializer takes most of their write:
// it passes each byte of a text through a decoder and a buffer of its own.
std::string recipeDocText(const nlohmann::ordered_json& doc);

}  // namespace morvane
