#include "stowbox/box/key_entry.h"

#include "stowbox/box/key_comparator.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

int compareKeys(const KeyView& view, const Key& key) {
    if (view.text != key.isText()) return view.text ? 1 : -1;
    if (!view.text) return view.intKey == key.asInt() ? 0 : (view.intKey < key.asInt() ? -1 : 1);
    return compareTextKeys(view.textKey, key.asText());
}

void KeyEntry::checkPlace(KeyPlace place) {
    if (place.offset < 0 || place.offset > kMaxOffset)
        throw StowboxError("A box's log is too long for its key index");
}

KeyEntry KeyEntry::of(std::uint32_t keyOrTextAt, KeyPlace place, std::uint8_t textLength, bool text) {
    checkPlace(place);
    return {.keyOrTextAt = keyOrTextAt,
            .length = place.length,
            .offsetLow = static_cast<std::uint32_t>(place.offset),
            .offsetHigh = static_cast<std::uint16_t>(place.offset >> 32),
            .textLength = textLength,
            .flags = text ? kText : std::uint8_t{0}};
}

}  // namespace stowbox
