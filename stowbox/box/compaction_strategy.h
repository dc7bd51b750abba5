// When a box rewrites its file without the frames that newer ones superseded.
#pragma once

#include <cstddef>

namespace stowbox {

// More than 60 superseded frames, and more than 15 in every 100 live keys (an empty box with
// more than 60 counts as infinitely many).
bool defaultCompactionStrategy(std::size_t entries, std::size_t deletedEntries);

}  // namespace stowbox
