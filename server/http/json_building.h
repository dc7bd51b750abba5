// Building the server's ordered JSON without deep copies. An ordered object keeps its members in a
// vector of pairs whose key is const, so the vector cannot move them when it grows: each member
// past its room copied every member before it, a pull's whole list of events with them.
#pragma once

#include <cstddef>
#include <string>

#include "server/http/api_call.h"

namespace morvane::server {

// The text as JSON, as Json::parse(text, nullptr, false) reads it (a later duplicate member
// replaces the earlier one in its place; a discarded value for text that is not JSON), with each
// object given its room once all its members are read, so none is copied on the way. An object at
// the top has room for `membersToAdd` more, which the caller adds without a copy.
Json parsedJson(const std::string& text, std::size_t membersToAdd = 0);

// Makes room in the object for `members` members in all, so that adding them copies none; an
// object without that room is copied once, here.
void makeRoomFor(Json& object, std::size_t members);

}  // namespace morvane::server
