#pragma once
// A throw-away certificate authority made at test time (OpenSSL, P-256 keys), and the server
// certificates it signs, for HTTPS test servers on loopback.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace rc::test {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Free {
  void operator()(X509* c) const { X509_free(c); }
};

struct TestCert {
  std::unique_ptr<EVP_PKEY, PkeyFree> key;
  std::unique_ptr<X509, X509Free> cert;
};

class TestCa {
 public:
  explicit TestCa(const std::string& name = "rcflight test CA");

  // A server certificate for the given subject alternative names ("IP:127.0.0.1",
  // "DNS:localhost"), valid from `from_s` to `until_s` seconds after now.
  TestCert issue(const std::string& sans = "IP:127.0.0.1,DNS:localhost", long from_s = -3600,
                 long until_s = 86400) const;
  // Writes the CA certificate as PEM (what a client is told to trust).
  void write_pem(const std::string& path) const;

 private:
  TestCert ca_;
};

}  // namespace rc::test
