// Where the benchmark's processes run and how much processor time they took: cores named as
// taskset names them ("2-5,8"), and each process's user and system time from /proc.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace morvane::bench {

// The cores of a list such as "2-5" or "2,3,8-9"; throws std::invalid_argument on anything else.
std::vector<int> coresOf(const std::string& list);

// The cores the calling thread may run on.
std::vector<int> coresNow();

// Keeps the calling thread, and every thread and process it starts from now on, on `cores`.
void runOn(const std::vector<int>& cores);

// The processor seconds `pid` has used so far, its threads' user and system time.
double processorSeconds(pid_t pid);

// The same for `pid` and every process it started: the live ones' times and those it waited for.
double processorSecondsWithChildren(pid_t pid);

}  // namespace morvane::bench
