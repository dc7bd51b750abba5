/*
 * Writes a shell script into a fresh folder under /tmp and reads back what a run of it left there,
 * so a reader gives an empty string until its file exists. The script takes its third argument as
 * the picture's path and copies the content, which outlives the original.
 */
#include "server/testing/recording_command.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace morvane::server::testing {

namespace {

std::string recorded(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

RecordingCommand::RecordingCommand(const std::string& tail) {
    char pattern[] = "/tmp/morvane-send-command-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    m_folder = pattern;
    std::ofstream(program()) << "#!/bin/sh\n"
                             << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (m_folder / "arguments").string() << "'\n"
                             << "printf '%s' \"$MORVANE_MESSAGE_CHANNEL\" > '" << (m_folder / "channel").string() << "'\n"
                             << "if [ -n \"$3\" ]; then cat \"$3\" > '" << (m_folder / "picture").string() << "'; fi\n"
                             << tail;
    // The unnamed stream above has closed by now, so the script is whole; it needs the owner's
    // execute bit to be run.
    chmod(program().c_str(), 0700);
}

RecordingCommand::~RecordingCommand() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string RecordingCommand::arguments() const { return recorded(m_folder / "arguments"); }
std::string RecordingCommand::channel() const { return recorded(m_folder / "channel"); }
std::string RecordingCommand::picture() const { return recorded(m_folder / "picture"); }

}  // namespace morvane::server::testing
