/*
 * Wraps a real disk so that reads of one file, made off the thread that built the disk, block on a
 * shared gate until release() opens it. Other files are returned unwrapped, and writes, sizes and
 * syncs pass straight through. The gate opens once and stays open.
 */
#include "tests/support/held_worker_reads.h"

#include <chrono>
#include <utility>

namespace morvane::test {

namespace {

// Long past any wait of a test that works; a screen thread that waits for a held read fails the
// test (heldTooLong) rather than hang it.
constexpr std::chrono::seconds kLongestHold{20};

}  // namespace

class HeldWorkerReads::HeldFile final : public stowbox::File {
public:
    HeldFile(std::unique_ptr<stowbox::File> inner, std::shared_ptr<Gate> gate)
        : m_inner(std::move(inner)), m_gate(std::move(gate)) {}

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (std::this_thread::get_id() != m_gate->screenThread) {
            std::unique_lock lock(m_gate->mutex);
            // Waiting gives up the mutex, so release() can take it. On a timeout this read opens
            // the gate itself and records that, then goes on to read as usual.
            if (!m_gate->opened.wait_for(lock, kLongestHold, [this] { return !m_gate->held; })) {
                m_gate->heldTooLong = true;
                m_gate->held = false;
            }
        }
        return m_inner->readAt(offset, out);
    }
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override { m_inner->writeAt(offset, bytes); }
    std::uint64_t size() override { return m_inner->size(); }
    void truncate(std::uint64_t size) override { m_inner->truncate(size); }
    void sync() override { m_inner->sync(); }
    void close() override { m_inner->close(); }

private:
    std::unique_ptr<stowbox::File> m_inner;
    // Shared with the disk, so a file still open keeps the gate alive after the disk is gone.
    std::shared_ptr<Gate> m_gate;
};

HeldWorkerReads::HeldWorkerReads(std::string fileName) : m_fileName(std::move(fileName)) {
    m_gate->screenThread = std::this_thread::get_id();
}

void HeldWorkerReads::release() {
    {
        // Changed under the mutex so that a reader between checking held and falling asleep cannot
        // miss the wake-up.
        const std::lock_guard lock(m_gate->mutex);
        m_gate->held = false;
    }
    m_gate->opened.notify_all();
}

bool HeldWorkerReads::heldTooLong() const {
    const std::lock_guard lock(m_gate->mutex);
    return m_gate->heldTooLong;
}

std::unique_ptr<stowbox::File> HeldWorkerReads::openForRead(const std::string& path) {
    std::unique_ptr<stowbox::File> file = m_inner.openForRead(path);
    if (!path.ends_with(m_fileName)) return file;
    return std::make_unique<HeldFile>(std::move(file), m_gate);
}

}  // namespace morvane::test
