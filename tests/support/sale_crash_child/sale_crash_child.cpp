// A counter that saves one sale and is killed in the middle: run as
// `sale_crash_child <folder> <n>`, it saves a bill of two lines into the shop in <folder> and, just
// before its nth write or sync of a file, tells its parent "paused" on standard output and waits
// to be killed. Without reaching the nth, it prints "done" once the sale shows as saved and the
// event loop has run what the save left for its next turn.
//
// The "paused" line goes on with the length each file it wrote had at its last sync (tab
// separated: path, length, path, length...), so that the parent can cut a file back to what a
// power cut at that moment could leave of it.
#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "tests/support/sale_test_shop.h"

namespace {

using namespace morvane;

// Counts writes and syncs; the one picked never happens.
class PausingFileSystem final : public stowbox::FileSystem {
public:
    explicit PausingFileSystem(long pauseAt) : m_pauseAt(pauseAt) {}

    void step() {
        if (++m_seen != m_pauseAt) return;
        std::string said = "paused";
        for (const auto& [path, length] : m_synced) said += '\t' + path + '\t' + std::to_string(length);
        said += '\n';
        std::fputs(said.c_str(), stdout);
        std::fflush(stdout);
        for (;;) ::pause();  // until the parent's SIGKILL
    }

    std::unique_ptr<stowbox::File> openForRead(const std::string& path) override { return m_inner.openForRead(path); }
    std::unique_ptr<stowbox::MappedFile> mapForRead(const std::string& path) override {
        return m_inner.mapForRead(path);
    }
    std::unique_ptr<stowbox::File> openForWrite(const std::string& path, WriteMode mode) override {
        std::unique_ptr<stowbox::File> file = m_inner.openForWrite(path, mode);
        if (mode == WriteMode::Empty || !m_synced.contains(path)) m_synced[path] = file->size();
        return std::make_unique<PausingFile>(std::move(file), path, *this);
    }
    bool exists(const std::string& path) override { return m_inner.exists(path); }
    void rename(const std::string& from, const std::string& to) override {
        step();
        m_inner.rename(from, to);
        m_synced[to] = m_synced[from];
        m_synced.erase(from);
    }
    void remove(const std::string& path) override { m_inner.remove(path); }
    void createDirectories(const std::string& path) override { m_inner.createDirectories(path); }
    void syncDirectory(const std::string& path) override {
        step();
        m_inner.syncDirectory(path);
    }
    std::unique_ptr<stowbox::FileLock> tryLockExclusive(const std::string& path) override {
        return m_inner.tryLockExclusive(path);
    }

private:
    class PausingFile final : public stowbox::File {
    public:
        PausingFile(std::unique_ptr<stowbox::File> inner, std::string path, PausingFileSystem& owner)
            : m_inner(std::move(inner)), m_path(std::move(path)), m_owner(owner) {}
        std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
            return m_inner->readAt(offset, out);
        }
        void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
            m_owner.step();
            m_inner->writeAt(offset, bytes);
        }
        std::uint64_t size() override { return m_inner->size(); }
        void truncate(std::uint64_t size) override {
            m_owner.step();
            m_inner->truncate(size);
            std::uint64_t& synced = m_owner.m_synced[m_path];
            synced = std::min(synced, size);
        }
        void sync() override {
            m_owner.step();
            m_inner->sync();
            m_owner.m_synced[m_path] = m_inner->size();
        }
        void close() override { m_inner->close(); }

    private:
        std::unique_ptr<stowbox::File> m_inner;
        std::string m_path;
        PausingFileSystem& m_owner;
    };

    stowbox::PosixFileSystem m_inner;
    long m_pauseAt;  // 1: the first write or sync after the shop is open
    long m_seen = 0;
    std::map<std::string, std::uint64_t> m_synced;  // by path: the length at its last sync
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: sale_crash_child <folder> <n>\n", stderr);
        return 2;
    }
    test::SaleTestShop shop(QString::fromLocal8Bit(argv[1]), std::make_shared<PausingFileSystem>(std::atol(argv[2])));
    shop.add(shop.stock().product(QStringLiteral("tea")), 2);
    shop.add(shop.stock().product(QStringLiteral("salt")), 3);
    shop.complete();
    QCoreApplication::processEvents();
    if (!shop.state().billCompleted || shop.state().error) {
        std::fprintf(stderr, "the sale was not saved: %s\n", qPrintable(shop.state().error.value_or(QString())));
        return 1;
    }
    std::fputs("done\n", stdout);
    return 0;
}
