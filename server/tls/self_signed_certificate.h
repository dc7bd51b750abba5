// The certificate a shop without one of its own serves with: made once, at the first start, and
// told by its SHA-256 fingerprint, which the counters pin on their first call.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace morvane::server {

// Makes a P-256 key and a certificate signed by it for `names` (IP addresses or host names, the
// first one its common name), valid for ten years. The key file is written with mode 0600; each
// file is synced and renamed into place, so a crash leaves either none or a whole one. Throws
// std::runtime_error saying what failed.
void makeSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key,
                               const std::vector<std::string>& names);

// The names a certificate for a server listening on `listenAddress` answers to: that address (or,
// for 0.0.0.0 and ::, every address of this computer), this computer's name and its loopback.
std::vector<std::string> certificateNames(const std::string& listenAddress);

// "3A:0F:…": the SHA-256 of the first certificate of a PEM file, as browsers and the counters
// show it. Throws std::runtime_error when the file holds no certificate.
std::string sha256Fingerprint(const std::filesystem::path& certificate);

}  // namespace morvane::server
