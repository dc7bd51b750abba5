// Where the server's lines go: standard output, which systemd hands to the journal with its own
// time stamps, or a file of the configuration's, each line stamped. Called from every thread.
#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace morvane::server {

class ServerLog final {
public:
    // Standard output when `file` is empty; else appends to `file` (made with mode 0600). Throws
    // std::runtime_error when the file cannot be opened.
    explicit ServerLog(const std::filesystem::path& file);
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    // One whole line, flushed at once: whoever reads it (a starter, a monitor) reads it now.
    void say(const std::string& line);

private:
    std::mutex m_mutex;
    std::FILE* m_out = nullptr;  // guarded by m_mutex
    bool m_stamped = false;
};

}  // namespace morvane::server
