// What a process test does with the morvane-server program as a shop's counters would: sign in
// with the account its first start told, push bills, pull the shop, and run its other commands.
#pragma once

#include <httplib.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/testing/server_process.h"
#include "server/testing/server_rig.h"

namespace morvane::server::testing {

// The password sign-in `server` told at its first start, on `client`; the session token, empty
// when it was refused.
std::string signInToken(httplib::Client& client, const ServerProcess& server);

// `count` bills numbered offline by counter `counter` from `firstNumber` on, their ids made from `pushId`.
nlohmann::ordered_json offlineBills(const std::string& pushId, int counter, int firstNumber, int count);

// Every bill of the shop, id to the number it holds, from a whole pull.
std::map<std::string, std::string> pulledBills(httplib::Client& client, const std::string& token);

// Runs the program to its end with `arguments` (a backup, a restore). Returns its exit status and
// adds what it said, out and error, to `output`.
int runProgram(const std::vector<std::string>& arguments, std::string& output);

}  // namespace morvane::server::testing
