#include "stowbox/box/lazy_box_places.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <span>
#include <utility>

#include "stowbox/binary/binary_reader_impl.h"

namespace stowbox {

namespace {

// One read covers the frames that lie within this many bytes of the first, gaps included.
constexpr std::int64_t kStretchBytes = 1 << 20;

}  // namespace

LazyBoxPlaces::LazyBoxPlaces(std::vector<KeyPlace> places, std::vector<DetachedLog> logs)
    : m_places(std::move(places)), m_size(m_places.size()), m_logs(std::move(logs)) {}

LazyBoxPlaces::LazyBoxPlaces(KeyPlacesLater places, std::vector<DetachedLog> logs)
    : m_later(std::move(places)), m_size(m_later->size()), m_logs(std::move(logs)) {}

void LazyBoxPlaces::readPlaces() {
    if (!m_later) return;
    m_places = std::move(*m_later).take();
    m_later.reset();
}

void LazyBoxPlaces::visit(const std::function<void(Value&& value)>& visit) {
    visitFrames([&visit](const KeyPlace&, Key&&, Value&& value) {
        visit(std::move(value));
        return true;
    });
}

bool LazyBoxPlaces::visitFrames(const FrameVisit& visit, const MissVisit& missed) {
    readPlaces();
    putInFileOrder();
    return visitRun(0, m_places.size(), m_logs.front(), visit, missed);
}

void LazyBoxPlaces::putInFileOrder() {
    std::ranges::sort(m_places, {}, &KeyPlace::offset);
}

void LazyBoxPlaces::splitIntoParts() {
    readPlaces();
    const std::size_t parts = readers();
    m_partEnds.assign(parts, m_places.size());
    if (m_places.empty() || parts == 1) return;
    const auto [low, high] = std::ranges::minmax(m_places, {}, &KeyPlace::offset);
    // By a product, not a division: this runs twice for each of millions of places.
    const double perByte = double(parts) / double(high.offset - low.offset + 1);
    const auto partOf = [&](const KeyPlace& place) {
        return std::min(parts - 1, std::size_t(double(place.offset - low.offset) * perByte));
    };
    std::vector<std::size_t> next(parts, 0);  // each part's count, then where its next place goes
    for (const KeyPlace& place : m_places) ++next[partOf(place)];
    std::size_t end = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        const std::size_t count = std::exchange(next[part], end);
        m_partEnds[part] = end += count;
    }
    std::vector<KeyPlace> split(m_places.size());
    for (const KeyPlace& place : m_places) split[next[partOf(place)]++] = place;
    m_places = std::move(split);
}

bool LazyBoxPlaces::visitPart(std::size_t part, const FrameVisit& visit) {
    const std::size_t first = part == 0 ? 0 : m_partEnds.at(part - 1);
    const std::size_t last = m_partEnds.at(part);
    // Each part's own places only, so the parts' threads put theirs in order side by side.
    std::ranges::sort(std::span(m_places).subspan(first, last - first), {}, &KeyPlace::offset);
    return visitRun(first, last, m_logs.at(part), visit, {});
}

bool LazyBoxPlaces::visitRun(std::size_t firstPlace, std::size_t lastPlace, DetachedLog& log,
                             const FrameVisit& visit, const MissVisit& missed) {
    const auto miss = [&missed](const KeyPlace& place) {
        if (missed) missed(place);
    };
    std::vector<std::uint8_t> bytes;
    for (std::size_t first = firstPlace; first < lastPlace;) {
        const std::int64_t from = m_places[first].offset;
        std::size_t end = first + 1;
        std::int64_t to = from + m_places[first].length;
        for (; end < lastPlace && m_places[end].offset + m_places[end].length - from <= kStretchBytes; ++end)
            to = std::max<std::int64_t>(to, m_places[end].offset + m_places[end].length);
        bytes.resize(std::size_t(to - from));
        std::size_t read = 0;
        try {
            read = log.file->readAt(std::uint64_t(from), bytes);
        } catch (const std::exception&) {
            read = 0;  // the stretch reads as none, as each of its frames would
        }
        for (std::size_t i = first; i < end; ++i) {
            const KeyPlace& place = m_places[i];
            const std::size_t at = std::size_t(place.offset - from);
            if (at + place.length > read) {
                miss(place);
                continue;
            }
            std::optional<Frame> frame;
            try {
                BinaryReaderImpl reader(std::span<const std::uint8_t>(bytes).subspan(at, place.length),
                                        *log.registry);
                frame = reader.readFrame(log.cipher.get(), false, place.offset);
            } catch (const std::exception&) {
                // A frame that does not read back is the box's to report when it is read there.
                frame.reset();
            }
            if (!frame || frame->deleted) {
                miss(place);
                continue;
            }
            try {
                if (!visit(place, std::move(frame->key), std::move(frame->value))) return false;
            } catch (const std::exception&) {
                // A walk's take that fails on one value passes it over, as one that does not read.
            }
        }
        first = end;
    }
    return true;
}

}  // namespace stowbox
