// A send command for tests: a program in a folder of its own that records its arguments, one to a
// line, its channel and the picture it was given, then runs `tail` (a failure, a hang).
#pragma once

#include <filesystem>
#include <string>

namespace morvane::server::testing {

class RecordingCommand final {
public:
    explicit RecordingCommand(const std::string& tail = {});
    ~RecordingCommand();
    RecordingCommand(const RecordingCommand&) = delete;
    RecordingCommand& operator=(const RecordingCommand&) = delete;

    std::string program() const { return (m_folder / "send").string(); }
    std::string arguments() const;  // empty until it ran
    std::string channel() const;
    std::string picture() const;

private:
    std::filesystem::path m_folder;
};

}  // namespace morvane::server::testing
