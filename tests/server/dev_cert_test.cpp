// The local certificate: the names a browser or the game checks it against, also the extra ones a
// phone on the home network reaches the machine by, and nothing slipped in through a name.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "tests/server/server_fixture.hpp"

namespace rctest {
namespace {

std::unique_ptr<X509, decltype(&X509_free)> read_cert(const fs::path& file) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> f(std::fopen(file.c_str(), "r"), &std::fclose);
  return {f ? PEM_read_X509(f.get(), nullptr, nullptr, nullptr) : nullptr, &X509_free};
}

TEST(DevCertTest, TheCertificateNamesLoopbackAndTheNamesGiven) {
  TempDir dir;
  rcserver::make_dev_cert(dir.path(), {"192.168.1.20", "fe80::1", "pc.local"});
  const auto cert = read_cert(dir.path() / "server.pem");
  ASSERT_TRUE(cert);
  for (const char* ip : {"127.0.0.1", "192.168.1.20", "fe80::1"})
    EXPECT_EQ(X509_check_ip_asc(cert.get(), ip, 0), 1) << ip;
  for (const char* host : {"localhost", "pc.local"})
    EXPECT_EQ(X509_check_host(cert.get(), host, 0, 0, nullptr), 1) << host;
  EXPECT_NE(X509_check_ip_asc(cert.get(), "192.168.1.21", 0), 1);
}

TEST(DevCertTest, ANameThatCouldAddAnotherIsRefusedAndNothingWritten) {
  for (const char* bad : {"pc.local,DNS:bank.example", "IP:10.0.0.1", "", "two words", "-x", "fe80::1%eth0"}) {
    TempDir dir;
    EXPECT_THROW(rcserver::make_dev_cert(dir.path() / "certs", {bad}), std::invalid_argument) << bad;
    EXPECT_FALSE(fs::exists(dir.path() / "certs")) << bad;
  }
}

}  // namespace
}  // namespace rctest
