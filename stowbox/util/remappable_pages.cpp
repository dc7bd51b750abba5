// Page-sized memory by mmap, grown by mremap, which moves the page table entries of the old
// range instead of copying its bytes.
#include "stowbox/util/remappable_pages.h"

#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace stowbox {

namespace {

std::size_t roundToPages(std::size_t bytes) {
    static const auto kPageBytes = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
}

}  // namespace

std::size_t growPages(void** pages, std::size_t oldBytes, std::size_t newBytes) {
    newBytes = roundToPages(newBytes);
    void* grown = *pages == nullptr
                      ? ::mmap(nullptr, newBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                      : ::mremap(*pages, roundToPages(oldBytes), newBytes, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    *pages = grown;
    return newBytes;
}

void releasePages(void* pages, std::size_t bytes) {
    if (pages != nullptr) ::munmap(pages, roundToPages(bytes));
}

}  // namespace stowbox
