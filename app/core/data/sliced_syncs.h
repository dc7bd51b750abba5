// How a one-time making after an update syncs the boxes it writes back a slice at a time.
#pragma once

namespace morvane {

// A box keeps the bytes written since its last sync in memory, and its sync copies them all into
// the commit log: a making synced only at its end, on the screen thread, held years of entries
// twice over and froze the window for their copy. Synced every few slices, neither is more than a
// few slices.
class SlicedSyncs final {
public:
    static constexpr int kSlicesBetweenSyncs = 16;

    // After a slice was written into `boxes` (handles on them): syncs them every
    // kSlicesBetweenSyncs slices.
    template <class... Boxes>
    void written(Boxes... boxes) {
        if (++m_slicesSinceSync < kSlicesBetweenSyncs) return;
        m_slicesSinceSync = 0;
        (boxes.flush(), ...);
    }

private:
    int m_slicesSinceSync = 0;
};

}  // namespace morvane
