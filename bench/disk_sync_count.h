// How many times this process asked the disk to make data durable: fdatasync and fsync calls, and
// sync_file_range calls that start write-back; and, while a folder is watched, the bytes written
// into its files. The benchmark executables define these calls (and pwrite and copy_file_range)
// themselves, counting each before handing it to the C library, so every caller linked into them
// (the engine included) is counted without a tracer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvane::bench {

struct DiskSyncs {
    std::int64_t flushes = 0;     // fdatasync and fsync: each waits for the disk
    std::int64_t writeBacks = 0;  // sync_file_range: each starts write-back, no wait

    DiskSyncs operator-(const DiskSyncs& earlier) const {
        return {flushes - earlier.flushes, writeBacks - earlier.writeBacks};
    }
    DiskSyncs operator+(const DiskSyncs& more) const { return {flushes + more.flushes, writeBacks + more.writeBacks}; }
};

DiskSyncs diskSyncsSoFar();

// While one stands: the files (by descriptor) that fdatasync or fsync were asked to make durable.
class SyncedFiles {
public:
    SyncedFiles();
    ~SyncedFiles();
    SyncedFiles(const SyncedFiles&) = delete;
    SyncedFiles& operator=(const SyncedFiles&) = delete;

    std::size_t count() const;
};

// While one stands: the flushes asked of the files that lie in `folder` and of the folder itself,
// not of those in a folder under it, and the bytes written into those files by pwrite and
// copy_file_range (the engine's only writes). Each call looks its file up, so a timed write is
// better counted otherwise (bytesWrittenSoFar).
class FolderDiskUse {
public:
    explicit FolderDiskUse(std::string folder);
    ~FolderDiskUse();
    FolderDiskUse(const FolderDiskUse&) = delete;
    FolderDiskUse& operator=(const FolderDiskUse&) = delete;

    std::int64_t flushes() const;
    std::int64_t bytesWritten() const;
};

}  // namespace morvane::bench
