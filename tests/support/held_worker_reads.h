// A disk on which what another thread reads of one file waits until the test lets it go, so that
// a test can look at the program while work it put off the screen thread is still under way.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "stowbox/backend/file_system.h"

namespace morvane::test {

class HeldWorkerReads final : public stowbox::FileSystem {
public:
    // Reads of a file whose path ends with `fileName`, made off the thread that made this disk.
    explicit HeldWorkerReads(std::string fileName);
    // Lets every held read go; reads from now on go at once. A test holding reads lets them go
    // before the program stops, which waits for its worker.
    void release();
    // A held read waited so long that the hold let it go by itself: something waited for it.
    bool heldTooLong() const;

    std::unique_ptr<stowbox::File> openForRead(const std::string& path) override;
    std::unique_ptr<stowbox::MappedFile> mapForRead(const std::string& path) override {
        return m_inner.mapForRead(path);
    }
    std::unique_ptr<stowbox::File> openForWrite(const std::string& path, WriteMode mode) override {
        return m_inner.openForWrite(path, mode);
    }
    bool exists(const std::string& path) override { return m_inner.exists(path); }
    void rename(const std::string& from, const std::string& to) override { m_inner.rename(from, to); }
    void remove(const std::string& path) override { m_inner.remove(path); }
    void createDirectories(const std::string& path) override { m_inner.createDirectories(path); }
    void syncDirectory(const std::string& path) override { m_inner.syncDirectory(path); }
    std::unique_ptr<stowbox::FileLock> tryLockExclusive(const std::string& path) override {
        return m_inner.tryLockExclusive(path);
    }

private:
    class HeldFile;
    struct Gate {
        std::thread::id screenThread;
        std::mutex mutex;
        std::condition_variable opened;
        bool held = true;
        bool heldTooLong = false;
    };

    std::string m_fileName;
    stowbox::PosixFileSystem m_inner;
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

}  // namespace morvane::test
