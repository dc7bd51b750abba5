// The one door to the disk: every file the engine opens, writes, syncs, renames or locks goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace stowbox {

// An open file. Reads and writes are positioned, so one handle keeps no cursor of its own.
// Every failure raises StowboxError with the platform's reason and the file's path as where().
class File {
public:
    virtual ~File() = default;

    // Reads up to out.size() bytes at offset; fewer only where the file ends.
    virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    // Writes every byte at offset, or raises; a failed write may have left a prefix in the file.
    virtual void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    // Writes `length` bytes of `source`, read from `sourceOffset`, at `offset` of this file;
    // fewer only where the source ends. Returns how many. This form reads and writes through a
    // buffer of its own; a file that can have the system copy in the kernel does so instead.
    // A failed copy may have left a prefix in the file, as a failed write does.
    virtual std::uint64_t copyFrom(File& source, std::uint64_t sourceOffset, std::uint64_t length,
                                   std::uint64_t offset);
    virtual std::uint64_t size() = 0;
    virtual void truncate(std::uint64_t size) = 0;
    // Makes the written bytes and the file's size durable (fdatasync).
    virtual void sync() = 0;
    // Starts writing the unsynced bytes to the disk without waiting for them, so that several
    // files' writes travel at once before each is synced; only sync() makes them durable.
    virtual void startSync() {}
    // Releases the handle; any later call is a programming error. The destructor closes too,
    // but cannot report a failure.
    virtual void close() = 0;
};

// The whole of a file as read-only bytes, valid while the object lives.
class MappedFile {
public:
    virtual ~MappedFile() = default;
    virtual std::span<const std::uint8_t> bytes() const = 0;
};

// An exclusive lock on a file, held until the object is destroyed.
class FileLock {
public:
    virtual ~FileLock() = default;
};

class FileSystem {
public:
    enum class WriteMode { Keep, Empty };

    virtual ~FileSystem() = default;

    virtual std::unique_ptr<File> openForRead(const std::string& path) = 0;
    // Maps the file, with its pages read in at once, for a load that walks it from start to end.
    // The caller keeps the file from shrinking while it is mapped (the box's lock does).
    virtual std::unique_ptr<MappedFile> mapForRead(const std::string& path) = 0;
    // Creates the file when it is missing; Empty also cuts an existing file to 0 bytes. The file
    // is its owner's alone (0600), an existing one made so.
    virtual std::unique_ptr<File> openForWrite(const std::string& path, WriteMode mode = WriteMode::Keep) = 0;

    virtual bool exists(const std::string& path) = 0;
    // Replaces `to` in one step when it exists.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    virtual void remove(const std::string& path) = 0;
    // Creates the folder and its missing parents, each its owner's alone (0700); an existing
    // folder keeps its content and is made its owner's alone too.
    virtual void createDirectories(const std::string& path) = 0;
    // Makes the folder's entries durable, so that a file created or renamed in it survives a crash.
    virtual void syncDirectory(const std::string& path) = 0;

    // Creates (or empties) the file, its owner's alone, and locks it exclusively without waiting. Returns nullptr
    // when another open file, in this process or another, holds the lock.
    virtual std::unique_ptr<FileLock> tryLockExclusive(const std::string& path) = 0;

    // Names the system's current boot, whose page cache holds what was written and not synced:
    // a writer killed within one boot left all of it in the files, one whose system went down
    // left only what had reached the disk. 0 when it cannot be told.
    virtual std::uint64_t bootStamp();
};

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<File> openForRead(const std::string& path) override;
    std::unique_ptr<MappedFile> mapForRead(const std::string& path) override;
    std::unique_ptr<File> openForWrite(const std::string& path, WriteMode mode = WriteMode::Keep) override;
    bool exists(const std::string& path) override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    void createDirectories(const std::string& path) override;
    void syncDirectory(const std::string& path) override;
    std::unique_ptr<FileLock> tryLockExclusive(const std::string& path) override;
};

}  // namespace stowbox
