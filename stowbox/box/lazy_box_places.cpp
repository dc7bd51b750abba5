#include "stowbox/box/lazy_box_places.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <span>

#include "stowbox/binary/binary_reader_impl.h"

namespace stowbox {

namespace {

// One read covers the frames that lie within this many bytes of the first, gaps included.
constexpr std::int64_t kStretchBytes = 1 << 20;

}  // namespace

LazyBoxPlaces::LazyBoxPlaces(std::vector<KeyPlace> places, std::vector<DetachedLog> logs)
    : m_places(std::move(places)), m_logs(std::move(logs)) {}

void LazyBoxPlaces::visit(const std::function<void(Value&& value)>& visit) {
    visitFrames([&visit](const KeyPlace&, Key&&, Value&& value) {
        visit(std::move(value));
        return true;
    });
}

bool LazyBoxPlaces::visitFrames(const FrameVisit& visit, const MissVisit& missed) {
    putInFileOrder();
    return visitRun(0, m_places.size(), m_logs.front(), visit, missed);
}

void LazyBoxPlaces::putInFileOrder() {
    std::ranges::sort(m_places, {}, &KeyPlace::offset);
}

bool LazyBoxPlaces::visitPart(std::size_t part, const FrameVisit& visit) {
    const std::size_t each = (m_places.size() + readers() - 1) / readers();
    const std::size_t first = std::min(m_places.size(), part * each);
    return visitRun(first, std::min(m_places.size(), first + each), m_logs.at(part), visit, {});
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
