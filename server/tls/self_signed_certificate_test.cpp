/*
 * Exercises the made certificates on real files and a live TLS server on the loopback. Each test
 * writes into a fresh temporary folder, which is deleted afterwards. One serves a certificate and
 * compares the fingerprint taken from the handshake with the one computed from the file; another
 * inspects the names and the authority flag through OpenSSL; the last checks that two certificates
 * differ and that a mismatched key stops the server from being made.
 */
#include "server/tls/self_signed_certificate.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <thread>

#include "server/http/api_server.h"

namespace morvane::server {
namespace {

class CertificateFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a literal.
        char pattern[] = "/tmp/morvane-server-tls-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::filesystem::path m_folder;
};

// The fingerprint of what the server presents in its handshake, as a client computes it.
std::string presentedFingerprint(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "no connection";
    // A new client context does not verify its peer, so the handshake succeeds with a certificate
    // nobody vouches for and it can still be examined.
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    // Returned as it stands when the handshake fails, so the comparison in the test prints the
    // cause.
    std::string seen = "no handshake";
    if (SSL_connect(ssl) == 1) {
        // get1 hands over a reference of its own, hence the X509_free below.
        X509* peer = SSL_get1_peer_certificate(ssl);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        X509_digest(peer, EVP_sha256(), digest, &length);
        X509_free(peer);
        seen.clear();
        // Room for a colon, two digits and the closing zero.
        char hex[4];
        for (unsigned int i = 0; i < length; ++i) {
            std::snprintf(hex, sizeof hex, i ? ":%02X" : "%02X", digest[i]);
            seen += hex;
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    SSL_CTX_free(context);
    close(fd);
    return seen;
}

TEST_F(CertificateFolder, TheMadeCertificateIsServedAndItsFingerprintIsWhatAClientSees) {
    const std::filesystem::path certificate = m_folder / "server.crt";
    const std::filesystem::path key = m_folder / "server.key";
    // The address need not belong to this computer: certificateNames adds the loopback names too,
    // and the pinned client below connects to 127.0.0.1.
    makeSelfSignedCertificate(certificate, key, certificateNames("192.168.1.10"));
    struct stat keyMode {};
    ASSERT_EQ(stat(key.c_str(), &keyMode), 0);
    EXPECT_EQ(keyMode.st_mode & 0777, 0600u);

    ApiServer server(ApiServer::Limits{.threads = 2}, ApiServer::Tls{certificate, key});
    server.on("GET", "/ping", [](const ApiCall&) { return ApiReply::ok({}); });
    // Port 0 lets the system choose a free one, so test runs side by side do not collide.
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&server] { server.serve(); });
    const std::string seen = presentedFingerprint(port);
    // A client that trusts exactly this certificate, and checks the address it names.
    httplib::SSLClient pinned("127.0.0.1", port);
    pinned.set_ca_cert_path(certificate.c_str());
    pinned.enable_server_certificate_verification(true);
    const auto trusted = pinned.Get("/ping");
    httplib::Client plain("127.0.0.1", port);
    const auto inTheClear = plain.Get("/ping");
    // Stopped and joined before the ASSERT below: a failing ASSERT leaves the test at once, and
    // destroying a thread that is still joinable ends the process.
    server.stop();
    serving.join();

    const std::string told = sha256Fingerprint(certificate);
    // 32 bytes of two digits and a colon each, less the first colon: 95 characters.
    EXPECT_EQ(told.size(), 32u * 3 - 1);
    EXPECT_EQ(seen, told);
    ASSERT_TRUE(trusted) << httplib::to_string(trusted.error());
    EXPECT_EQ(trusted->status, 200);
    // No answer at all passes, and so does an error status; only a 200 in the clear fails.
    EXPECT_FALSE(inTheClear && inTheClear->status == 200) << "answered plain HTTP on its TLS port";
}

TEST_F(CertificateFolder, TheCertificateNamesTheAddressItListensOnAndIsNoAuthority) {
    const std::filesystem::path certificate = m_folder / "server.crt";
    makeSelfSignedCertificate(certificate, m_folder / "server.key", certificateNames("192.168.1.10"));
    FILE* file = std::fopen(certificate.c_str(), "r");
    ASSERT_TRUE(file);
    X509* x509 = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    ASSERT_TRUE(x509);
    // The address check reads the IP alternative names and not the common name, so this shows that
    // the name was entered as an IP entry.
    EXPECT_EQ(X509_check_ip_asc(x509, "192.168.1.10", 0), 1);
    EXPECT_EQ(X509_check_ip_asc(x509, "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_host(x509, "localhost", 0, 0, nullptr), 1);
    // A neighbouring address must fail, or the matches above would prove nothing.
    EXPECT_EQ(X509_check_ip_asc(x509, "192.168.1.11", 0), 0);
    EXPECT_EQ(X509_check_ca(x509), 0);
    X509_free(x509);
}

// Both certificates carry the same name, so what sets them apart is the fresh key and the random
// serial.
TEST_F(CertificateFolder, TwoMadeCertificatesDifferAndAKeyOfAnotherIsRefusedAtStart) {
    makeSelfSignedCertificate(m_folder / "a.crt", m_folder / "a.key", {"127.0.0.1"});
    makeSelfSignedCertificate(m_folder / "b.crt", m_folder / "b.key", {"127.0.0.1"});
    EXPECT_NE(sha256Fingerprint(m_folder / "a.crt"), sha256Fingerprint(m_folder / "b.crt"));
    try {
        ApiServer server(ApiServer::Limits{.threads = 1}, ApiServer::Tls{m_folder / "a.crt", m_folder / "b.key"});
        ADD_FAILURE() << "served with a key that is not the certificate's";
    } catch (const std::runtime_error& error) {
        // The message is checked as well, since an unreadable file could raise the same exception
        // type.
        EXPECT_NE(std::string(error.what()).find("is not the key of"), std::string::npos) << error.what();
    }
    // The key file is valid PEM but has no certificate block, so reading it must throw and not
    // yield a digest.
    EXPECT_THROW(sha256Fingerprint(m_folder / "a.key"), std::runtime_error);
}

}  // namespace
}  // namespace morvane::server
