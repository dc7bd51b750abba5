#include "features/order/data/bill_id_print.h"

#include "stowbox/binary/frame.h"

namespace morvane {

std::uint64_t stableIdHash(const std::string& id) {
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

BillIdPrint BillIdPrint::ofKeys(const stowbox::BoxBaseImpl& box) {
    BillIdPrint print;
    for (const stowbox::Frame* frame : box.keystore().frames()) {
        if (frame->key.isText())
            print.add(frame->key.asText());
        else
            print.add(frame->key.toString());
    }
    return print;
}

}  // namespace morvane
