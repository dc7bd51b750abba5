/*
 * Generates a P-256 key and an X.509 certificate signed with that same key, stores both as PEM
 * files, and computes the fingerprint of a certificate read back from disk. certificateNames turns
 * a listen address into a list of names, which makeSelfSignedCertificate takes: the first becomes
 * the common name and all of them become alternative names. Key and certificate are built in
 * memory, and the disk is touched after signing has succeeded. Each PEM text then goes through
 * pemOf and writeWhole, key before certificate. No state is kept between calls, and failures
 * surface as std::runtime_error.
 */
#include "server/tls/self_signed_certificate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace morvane::server {

namespace {

// The lambda has no state, so the pointer needs no deleter argument. Free must return void, which
// is why the BIO below is paired with BIO_free_all: BIO_free returns an int and would not match.
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

// Does not return: callers go on after it as if their check had held.
void failToMake(const std::string& what) { throw std::runtime_error("cannot make the server's certificate: " + what); }

// Sixteen bytes hold the larger of the two results, an IPv6 address; only whether the text parses
// matters here, and the bytes are dropped.
bool isIpAddress(const std::string& name) {
    unsigned char bytes[16];
    return inet_pton(AF_INET, name.c_str(), bytes) == 1 || inet_pton(AF_INET6, name.c_str(), bytes) == 1;
}

// `write` must return 1 on success, as OpenSSL's PEM writers do.
std::string pemOf(const std::function<int(BIO*)>& write) {
    const Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1) failToMake("no PEM text");
    // `data` points into the BIO's own buffer, so the text is copied into the string before the
    // BIO is freed on return.
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Written beside `path` with `mode`, synced, then renamed over it and the folder synced.
void writeWhole(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    // In the same folder, hence on the same file system, so the rename can replace `path` in one
    // step.
    const std::string temporary = path.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) failToMake("cannot write " + temporary);
    // The umask can narrow the mode given to open, and a leftover ".new" file keeps its old mode;
    // fchmod sets the exact mode before the first byte is written.
    bool whole = ::fchmod(fd, mode) == 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`; a result of 0 or
    // less ends it as a failure.
    for (std::size_t done = 0; whole && done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        whole = wrote > 0;
        if (whole) done += static_cast<std::size_t>(wrote);
    }
    // The content must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    whole = whole && ::fsync(fd) == 0;
    // close stands first so that the descriptor is closed even when an earlier step failed.
    whole = ::close(fd) == 0 && whole;
    // On failure the temporary file is removed and whatever stood at `path` stays as it was.
    if (!whole || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        failToMake("cannot write " + path.string());
    }
    // A bare file name has an empty parent path, which open would refuse; it means the current
    // folder.
    const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Syncing the folder makes the rename itself durable. A folder that cannot be opened is no
    // error, as the file is already in place.
    if (const int folder = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// Keeps the first occurrence of a name, so the order of the calls decides which one becomes the
// common name.
void addName(std::vector<std::string>& names, const std::string& name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

std::vector<std::string> certificateNames(const std::string& listenAddress) {
    std::vector<std::string> names;
    // A wildcard is no address a client can connect to by name, so it is left out and the
    // interfaces' addresses are listed instead.
    const bool everyAddress = listenAddress == "0.0.0.0" || listenAddress == "::";
    if (!everyAddress) addName(names, listenAddress);
    // One byte is held back from gethostname, so the text ends in a zero even when the name was
    // cut.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) addName(names, host);
    if (everyAddress) {
        ifaddrs* addresses = nullptr;
        if (getifaddrs(&addresses) == 0) {
            for (const ifaddrs* a = addresses; a; a = a->ifa_next) {
                // An interface may have no address at all, and other families, such as packet
                // sockets, have no IP to name.
                if (!a->ifa_addr || (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6)) continue;
                char text[INET6_ADDRSTRLEN] = {};
                const void* raw = a->ifa_addr->sa_family == AF_INET
                                      ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr)
                                      : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr);
                // Link-local IPv6 addresses mean something only together with an interface, which
                // a certificate cannot express.
                if (inet_ntop(a->ifa_addr->sa_family, raw, text, sizeof text) && !std::string(text).starts_with("fe80"))
                    addName(names, text);
            }
            freeifaddrs(addresses);
        }
    }
    // Added whatever came before, so the list is never empty and a client on this computer can
    // always check the name.
    addName(names, "localhost");
    addName(names, "127.0.0.1");
    addName(names, "::1");
    return names;
}

void makeSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key,
                               const std::vector<std::string>& names) {
    if (names.empty()) failToMake("no name to make it for");
    const Owned<EVP_PKEY, EVP_PKEY_free> pair(EVP_EC_gen("P-256"));
    if (!pair) failToMake("no key");
    const Owned<X509, X509_free> x509(X509_new());
    if (!x509) failToMake("no certificate");
    // Versions count from zero: 2 is X.509 v3, the one that allows extensions.
    X509_set_version(x509.get(), 2);
    // A random serial: a certificate made again must not share one with the one it replaces.
    const Owned<BIGNUM, BN_free> serial(BN_new());
    // At most 127 random bits keep the number positive and within 16 bytes, below the 20 that
    // X.509 allows.
    if (!serial || BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x509.get())))
        failToMake("no serial number");
    // Valid from an hour ago, so a client whose clock runs a little behind does not reject a new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(x509.get()), -60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(x509.get()), 10L * 365 * 24 * 60 * 60);
    X509_set_pubkey(x509.get(), pair.get());
    X509_NAME* subject = X509_get_subject_name(x509.get());
    // X.509 limits a common name to 64 characters; the full name still stands among the
    // alternative names.
    const std::string common = names.front().substr(0, 64);
    X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Morvane back office"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(common.c_str()), -1, -1, 0);
    // Issuer and subject are the same, as a self-signed certificate requires.
    X509_set_issuer_name(x509.get(), subject);

    std::string alternative;
    for (const std::string& name : names) {
        if (!alternative.empty()) alternative += ',';
        alternative.append(isIpAddress(name) ? "IP:" : "DNS:").append(name);
    }
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x509.get(), x509.get(), nullptr, nullptr, 0);
    const std::pair<int, std::string> extensions[] = {
        {NID_subject_alt_name, alternative},
        {NID_basic_constraints, "critical,CA:FALSE"},
        {NID_key_usage, "critical,digitalSignature"},
        {NID_ext_key_usage, "serverAuth"},
    };
    for (const auto& [nid, value] : extensions) {
        const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
        if (!extension || X509_add_ext(x509.get(), extension.get(), -1) != 1) failToMake("no extension " + value);
    }
    // Signing comes last because the signature covers every field and extension set above. It
    // returns the signature's size, so success is any positive number.
    if (X509_sign(x509.get(), pair.get(), EVP_sha256()) <= 0) failToMake("cannot sign it");

    // The key first: a certificate on disk always has its key beside it.
    writeWhole(key, pemOf([&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, pair.get(), nullptr, nullptr, 0, nullptr, nullptr); }),
               0600);
    writeWhole(certificate, pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, x509.get()); }), 0644);
}

std::string sha256Fingerprint(const std::filesystem::path& certificate) {
    FILE* file = std::fopen(certificate.c_str(), "r");
    if (!file) throw std::runtime_error("cannot read the certificate " + certificate.string());
    const Owned<X509, X509_free> x509(PEM_read_X509(file, nullptr, nullptr, nullptr));
    // Closed before the result is checked, so both outcomes release it.
    std::fclose(file);
    if (!x509) throw std::runtime_error(certificate.string() + " holds no PEM certificate");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The digest covers the certificate's DER encoding, so line breaks or other text in the PEM
    // file do not change it.
    if (X509_digest(x509.get(), EVP_sha256(), digest, &length) != 1) throw std::runtime_error("cannot digest " + certificate.string());
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // A colon goes before every byte but the first, so 32 bytes give 64 digits and 31 colons;
        // 0x3A becomes '3' (0x3A >> 4) and 'A' (0x3A & 15 is 10).
        if (i) text += ':';
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

}  // namespace morvane::server
