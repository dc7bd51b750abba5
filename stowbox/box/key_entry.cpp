/*
 * Makes probes of keys, orders them, and packs a frame's place into an index entry. A comparison
 * goes from kind to word to whole text and stops at the first that differs.
 */
#include "stowbox/box/key_entry.h"

#include <algorithm>

#include "stowbox/box/key_comparator.h"
#include "stowbox/box/text_key_order.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

// The probe views the key's text without copying it, so it must not outlive those bytes.
KeyProbe KeyProbe::of(const Key& key) {
    if (key.isInt()) return {false, key.asInt(), {}};
    const std::string& text = key.asText();
    return {true, textPrefixWord(text), text};
}

KeyProbe KeyProbe::of(const KeyView& key) {
    return key.text ? KeyProbe{true, textPrefixWord(key.textKey), key.textKey}
                    : KeyProbe{false, key.intKey, {}};
}

int compareProbes(const KeyProbe& a, const KeyProbe& b) {
    if (a.text != b.text) return a.text ? 1 : -1;
    if (!a.text) return a.word == b.word ? 0 : (a.word < b.word ? -1 : 1);
    if (a.word != b.word) return compareTextPrefixWords(a.word, b.word);
    // Equal words hold the texts' first bytes alike, up to the shorter text's end.
    const std::size_t shared = std::min({std::size_t{8}, a.textKey.size(), b.textKey.size()});
    // Zero padding lets different texts tie: "ab" and "ab" plus a zero byte share 2 bytes, and
    // length then puts the shorter first.
    return compareTextKeysFrom(a.textKey, b.textKey, shared).order;
}

void KeyEntry::checkPlace(KeyPlace place) {
    if (place.offset < 0 || place.offset > kMaxOffset)
        throw StowboxError("A box's log is too long for its key index");
}

KeyEntry KeyEntry::of(std::uint32_t keyOrTextAt, KeyPlace place, std::uint8_t textLength, bool text) {
    // Checked before packing, as the casts would silently drop bits above 48; offset 2^32 + 5
    // becomes low 5, high 1.
    checkPlace(place);
    return {.keyOrTextAt = keyOrTextAt,
            .length = place.length,
            .offsetLow = static_cast<std::uint32_t>(place.offset),
            .offsetHigh = static_cast<std::uint16_t>(place.offset >> 32),
            .textLength = textLength,
            .flags = text ? kText : std::uint8_t{0}};
}

}  // namespace stowbox
