// Memory taken from the system in whole pages, which can grow without copying what they hold.
#pragma once

#include <cstddef>

namespace stowbox {

// Grows the pages at *pages (nullptr: none yet) from oldBytes to at least newBytes, moving them
// in the address space rather than copying them; *pages is updated and the bytes now held are
// returned. Raises std::bad_alloc when the system has no room.
std::size_t growPages(void** pages, std::size_t oldBytes, std::size_t newBytes);
// Gives the pages back; nothing for nullptr.
void releasePages(void* pages, std::size_t bytes);

}  // namespace stowbox
