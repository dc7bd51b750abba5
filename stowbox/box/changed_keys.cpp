// The keys written since a lazy key table opened: sorted runs, each searched as one short array.
#include "stowbox/box/changed_keys.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace stowbox {

namespace {

// Texts of erased keys are left where they lie until they are at least this many bytes and half
// the texts: a box whose keys come and go (a queue drained) repacks them now and then, in one pass.
constexpr std::size_t kRepackDeadBytes = 64 * 1024;

// Where the words of two keys of one kind differ, their order is the words' own, for integers and
// for texts whose differing bytes lie below the lead bytes of U+E000 and up, which alone take the
// way round the surrogates; zero where compareProbes must decide.
int orderOfWords(const ChangedKey& entry, const KeyProbe& key) {
    if (entry.text != key.text || entry.word == key.word) return 0;
    if (entry.text) {
        const int shift = 56 - (std::countl_zero(entry.word ^ key.word) & ~7);
        if (std::max(std::uint8_t(entry.word >> shift), std::uint8_t(key.word >> shift)) >= 0xEE) return 0;
    }
    return entry.word < key.word ? -1 : 1;
}

}  // namespace

KeyProbe ChangedKeys::probeOf(const ChangedKey& key) const {
    if (!key.text) return {false, key.word, {}};
    return {true, key.word, {m_texts.data() + key.keyOrTextAt, key.textLength}};
}

KeyView ChangedKeys::viewAt(Position position) const {
    const ChangedKey& key = at(position);
    if (!key.text) return {false, key.keyOrTextAt, {}};
    return {true, 0, {m_texts.data() + key.keyOrTextAt, key.textLength}};
}

ChangedKeys::Position ChangedKeys::normalized(Position position) const {
    if (position.run < m_runs.size() && position.at == m_runs[position.run].size())
        return {position.run + 1, 0};
    return position;
}

ChangedKeys::Found ChangedKeys::locate(const KeyProbe& key) const {
    if (m_runs.empty()) return {{}, false};
    // Most comparisons end at the words, without a probe made of the entry.
    const auto order = [&](const ChangedKey& entry) {
        const int byWords = orderOfWords(entry, key);
        return byWords != 0 ? byWords : compareProbes(probeOf(entry), key);
    };
    // Keys are mostly made in order (ids, hours, chunks), so a new one goes after every key here.
    if (order(m_runs.back().back()) < 0) return {{m_runs.size(), 0}, false};
    // The run that would hold the key: the last whose first key is not after it.
    const auto after = std::partition_point(m_firsts.begin(), m_firsts.end(),
                                            [&](const ChangedKey& first) { return order(first) <= 0; });
    const std::size_t run =
        after == m_firsts.begin() ? 0 : static_cast<std::size_t>(after - m_firsts.begin()) - 1;
    const std::vector<ChangedKey>& entries = m_runs[run];
    const auto found = std::partition_point(entries.begin(), entries.end(),
                                            [&](const ChangedKey& entry) { return order(entry) < 0; });
    const bool present = found != entries.end() && order(*found) == 0;
    return {normalized({run, static_cast<std::size_t>(found - entries.begin())}), present};
}

void ChangedKeys::insert(Position position, const KeyProbe& key, KeyPlace place, bool live, bool inBase) {
    ChangedKey entry{.word = key.word,
                     .offset = place.offset,
                     .length = place.length,
                     .keyOrTextAt = static_cast<std::uint32_t>(key.word),
                     .textLength = static_cast<std::uint8_t>(key.textKey.size()),
                     .text = key.text,
                     .live = live,
                     .inBase = inBase};
    if (key.text) {
        assert(m_texts.size() + key.textKey.size() <= UINT32_MAX);
        entry.keyOrTextAt = static_cast<std::uint32_t>(m_texts.size());
        m_texts.insert(m_texts.end(), key.textKey.begin(), key.textKey.end());
    }
    if (m_runs.empty()) {
        m_runs.emplace_back().reserve(kRunEntries + 1);
        m_firsts.push_back(entry);
    } else if (atEnd(position)) {
        position = {m_runs.size() - 1, m_runs.back().size()};
    }
    std::vector<ChangedKey>& run = m_runs[position.run];
    run.insert(run.begin() + static_cast<std::ptrdiff_t>(position.at), entry);
    m_firsts[position.run] = run.front();
    if (run.size() > kRunEntries) split(position.run);
}

void ChangedKeys::split(std::size_t run) {
    std::vector<ChangedKey>& full = m_runs[run];
    std::vector<ChangedKey> upper;
    upper.reserve(kRunEntries + 1);
    const auto middle = full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2);
    upper.assign(middle, full.end());
    full.erase(middle, full.end());
    m_firsts.insert(m_firsts.begin() + static_cast<std::ptrdiff_t>(run + 1), upper.front());
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(run + 1), std::move(upper));
}

void ChangedKeys::erase(Position position) {
    std::vector<ChangedKey>& run = m_runs[position.run];
    const auto erased = run.begin() + static_cast<std::ptrdiff_t>(position.at);
    if (erased->text) m_deadTextBytes += erased->textLength;
    run.erase(erased);
    if (run.empty()) {
        m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(position.run));
        m_firsts.erase(m_firsts.begin() + static_cast<std::ptrdiff_t>(position.run));
    } else {
        m_firsts[position.run] = run.front();
    }
    if (m_deadTextBytes >= kRepackDeadBytes && 2 * m_deadTextBytes >= m_texts.size()) repackTexts();
}

void ChangedKeys::repackTexts() {
    std::vector<char> texts;
    texts.reserve(m_texts.size() - m_deadTextBytes);
    for (std::vector<ChangedKey>& run : m_runs) {
        for (ChangedKey& key : run) {
            if (!key.text) continue;
            const char* const text = m_texts.data() + key.keyOrTextAt;
            key.keyOrTextAt = static_cast<std::uint32_t>(texts.size());
            texts.insert(texts.end(), text, text + key.textLength);
        }
    }
    m_texts = std::move(texts);
    m_deadTextBytes = 0;
    for (std::size_t run = 0; run < m_runs.size(); ++run) m_firsts[run] = m_runs[run].front();
}

void ChangedKeys::clear() {
    m_runs.clear();
    m_firsts.clear();
    m_texts.clear();
    m_deadTextBytes = 0;
}

}  // namespace stowbox
