// The records a change wrote to a folder's boxes, read off what it appended to their files, so
// that another store can be given the same records.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace morvane::bench {

class BoxTails {
public:
    // Takes the length of every box file in `folder` as it is now.
    explicit BoxTails(std::string folder);

    // Each frame appended to a box file since the lengths were taken, as a key of the box's name
    // and the frame's key, and the frame's bytes; in the order of the files' names, then of the
    // frames in each.
    std::vector<std::pair<std::string, std::string>> appended() const;

private:
    std::string m_folder;
    std::map<std::string, std::uint64_t> m_lengths;  // by file name
};

}  // namespace morvane::bench
