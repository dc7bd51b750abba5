/*
 * Chooses and reads the cores that threads run on, and turns the tick counts of /proc into
 * seconds. Both processor-time functions rest on timesOf() and count a process that is gone as 0,
 * whereas the core functions throw when they fail. The times run from each process's start, so a
 * caller measures a span by subtracting two readings.
 */
#include "bench/server/processor_time.h"

#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace morvane::bench {

namespace {

struct ProcessTimes {
    pid_t parent = 0;
    long long own = 0;       // utime + stime, in clock ticks
    long long children = 0;  // cutime + cstime: of the children it waited for
};

// /proc/<pid>/stat: "pid (name) state ppid …"; the name may hold spaces and parentheses, so the
// fields are counted from the last ')'. Empty when the process is gone.
std::optional<ProcessTimes> timesOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    const std::size_t name = line.rfind(')');
    if (name == std::string::npos) return std::nullopt;
    // Skips the parenthesis and the blank after it: "42 (a b) S 7 …" leaves "S" as field[0] and
    // the parent, 7, as field[1].
    std::istringstream fields(line.substr(name + 2));
    std::vector<std::string> field;
    for (std::string word; fields >> word && field.size() < 15;) field.push_back(word);
    if (field.size() < 15) return std::nullopt;
    // From the state (field 3 of the file): ppid is its 2nd, utime its 12th, stime, cutime, cstime follow.
    return ProcessTimes{static_cast<pid_t>(std::stol(field[1])), std::stoll(field[11]) + std::stoll(field[12]),
                        std::stoll(field[13]) + std::stoll(field[14])};
}

// At 100 ticks a second, 250 ticks are 2.5 seconds.
double secondsOf(long long ticks) { return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)); }

}  // namespace

std::vector<int> coresOf(const std::string& list) {
    std::vector<int> cores;
    std::istringstream parts(list);
    for (std::string part; std::getline(parts, part, ',');) {
        const std::size_t dash = part.find('-');
        // For "2-5,8" the first part runs from 2 to 5; the second has no dash, so 8 is both first
        // and last. Order and repeats are kept as written.
        const int first = std::stoi(part.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
        if (first < 0 || last < first) throw std::invalid_argument("not a list of cores: " + list);
        for (int core = first; core <= last; ++core) cores.push_back(core);
    }
    if (cores.empty()) throw std::invalid_argument("not a list of cores: " + list);
    return cores;
}

std::vector<int> coresNow() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 means the calling thread, not the whole process.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot read the benchmark's cores");
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &set)) cores.push_back(core);
    return cores;
}

void runOn(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int core : cores) CPU_SET(core, &set);
    // The kernel refuses a set without a usable core, so an empty list throws here; callers for
    // whom empty means every core must skip the call. Threads already running keep their own
    // cores.
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot keep the benchmark on its cores");
}

double processorSeconds(pid_t pid) {
    const std::optional<ProcessTimes> times = timesOf(pid);
    return times ? secondsOf(times->own) : 0;
}

double processorSecondsWithChildren(pid_t pid) {
    const std::optional<ProcessTimes> root = timesOf(pid);
    if (!root) return 0;
    // The children's ticks here belong to those already ended and waited for, so adding the live
    // ones below counts none twice. Own 40, waited-for 60 and live children of 100 and 50 make
    // 250.
    long long ticks = root->own + root->children;
    std::error_code unreadable;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", unreadable)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::optional<ProcessTimes> child = timesOf(static_cast<pid_t>(std::stol(name)));
        // A process can end between the listing and the read; it then has no times and is passed
        // over.
        if (child && child->parent == pid) ticks += child->own;
    }
    return secondsOf(ticks);
}

}  // namespace morvane::bench
