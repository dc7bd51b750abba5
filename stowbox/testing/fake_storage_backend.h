// An in-memory box file for box tests: frames instead of bytes, and failures on demand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "stowbox/backend/storage_backend.h"
#include "stowbox/stowbox_error.h"

namespace stowbox::testing {

// The "file", shared between the test and the backend the box owns.
struct FakeDisk {
    std::vector<Frame> log;  // every appended frame, in file order, with its length and offset
    std::int64_t writeOffset = 0;
    int failEncodes = 0;  // the next n encodes refuse their frames
    int failAppends = 0;  // the next n appends fail after encoding
    int appends = 0;
    int compactions = 0;
    int flushes = 0;
    int valueReads = 0;
    bool closed = false;
    bool deleted = false;
};

class FakeStorageBackend final : public StorageBackend {
public:
    explicit FakeStorageBackend(std::shared_ptr<FakeDisk> disk) : m_disk(std::move(disk)) {}

    std::string path() const override { return "fake.stowbox"; }
    // Loads the log as a reopened file would give it: values, or keys and places.
    void initialize(const TypeRegistry& registry, Keystore& keystore) override;
    void initializeLazy(const TypeRegistry& registry, LazyKeyTable& table) override;
    Value readValue(const Frame& frame) override;
    // Its frames live in memory only: there is no log to hand over.
    DetachedLog detach() const override { throw StowboxError("The box has no log to read from another thread."); }
    EncodedFrames encodeFrames(std::span<const Frame> frames) override;
    void appendFrames(EncodedFrames& encoded, std::span<Frame> frames) override;
    void flush() override { ++m_disk->flushes; }
    void compact(const std::vector<Frame*>& frames) override;
    void clear() override;
    void close() override { m_disk->closed = true; }
    void deleteFromDisk() override;

private:
    std::shared_ptr<FakeDisk> m_disk;
    // The frames of the last encode, as a real backend keeps their bytes: a box may move the
    // values on before it appends.
    std::vector<Frame> m_encoded;
};

}  // namespace stowbox::testing
