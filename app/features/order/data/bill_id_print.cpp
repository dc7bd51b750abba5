#include "features/order/data/bill_id_print.h"

#include "stowbox/binary/frame.h"

namespace morvane {

std::uint64_t stableIdHash(std::string_view id) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : id) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash & ((std::uint64_t(1) << 53) - 1);
}

std::string billIdOf(const stowbox::Key& key) {
    return key.isText() ? key.asText() : key.toString();
}

BillIdPrint BillIdPrint::ofKeys(const stowbox::LazyBoxImpl& box) {
    BillIdPrint print;
    box.visitKeys([&print](const stowbox::KeyView& key) {
        if (key.text)
            print.add(key.textKey);
        else
            print.add(std::to_string(key.intKey));
        return true;
    });
    return print;
}

BillIdPrint BillIdPrint::storedIn(const stowbox::LazyBox<stowbox::Value>& index, const stowbox::Key& key) {
    const std::optional<stowbox::Value> value = index.get(key);
    const stowbox::IntList* pair = value ? value->tryAs<stowbox::IntList>() : nullptr;
    if (!pair || pair->size() != 2) return {.count = -1};
    return {.count = (*pair)[0], .hashes = std::uint64_t((*pair)[1])};
}

}  // namespace morvane
