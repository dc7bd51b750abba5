/*
 * Makes a print from a box's live keys or from the two-integer list an index stores, so that both
 * sides can be compared with `==`.
 */
#include "features/order/data/bill_id_print.h"

#include "stowbox/binary/frame.h"
#include "stowbox/box/key_print.h"
#include "stowbox/box/lazy_box_impl.h"

namespace morvane {

std::uint64_t stableIdHash(std::string_view id) {
    return stowbox::stableTextHash(id);
}

std::string billIdOf(const stowbox::Key& key) {
    return key.isText() ? key.asText() : key.toString();
}

BillIdPrint BillIdPrint::ofKeys(const stowbox::LazyBoxImpl& box) {
    const stowbox::KeyPrint& print = box.keyPrint();
    return {.count = print.count, .hashes = print.hashes};
}

BillIdPrint BillIdPrint::storedIn(const stowbox::LazyBox<stowbox::Value>& index, const stowbox::Key& key) {
    const std::optional<stowbox::Value> value = index.get(key);
    const stowbox::IntList* pair = value ? value->tryAs<stowbox::IntList>() : nullptr;
    // The default count of 0 would equal an empty box's print, hence -1.
    if (!pair || pair->size() != 2) return {.count = -1};
    // Undoes the signed cast of `toValue`, keeping the same 64 bits.
    return {.count = (*pair)[0], .hashes = std::uint64_t((*pair)[1])};
}

}  // namespace morvane
