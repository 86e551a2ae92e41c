/*
 * Builds X.509 certificates in memory with OpenSSL: one self-signed root for each TestCa, then
 * server certificates signed with that root's key. Both kinds come from make_cert, where a null
 * issuer selects self-signing and the root's extensions. The root's key stays in the TestCa, and
 * write_pem puts only its certificate on disk.
 */
#include "tests/support/test_ca.hpp"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace rc::test {

namespace {

std::unique_ptr<EVP_PKEY, PkeyFree> make_key() {
  std::unique_ptr<EVP_PKEY, PkeyFree> k(EVP_EC_gen("P-256"));
  if (!k) throw std::runtime_error("test key");
  return k;
}

// Some values are worked out from the certificates in the context, so the subject's public key
// must be set before this runs. X509_add_ext stores a copy, which is why the extension is freed
// here.
void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("test certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// The first call gives 2. The counter is shared by all CAs in the process, so no two certificates
// get the same serial.
int next_serial() {
  static int serial = 1;
  return ++serial;
}

TestCert make_cert(const std::string& cn, EVP_PKEY* issuer_key, X509* issuer, long from_s, long until_s,
                   const std::string& sans) {
  TestCert c{make_key(), std::unique_ptr<X509, X509Free>(X509_new())};
  X509* x = c.cert.get();
  // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), next_serial());
  X509_gmtime_adj(X509_getm_notBefore(x), from_s);
  X509_gmtime_adj(X509_getm_notAfter(x), until_s);
  X509_set_pubkey(x, c.key.get());
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
  const bool self = issuer == nullptr;
  add_ext(x, self ? x : issuer, NID_basic_constraints, self ? "critical,CA:TRUE" : "critical,CA:FALSE");
  add_ext(x, self ? x : issuer, NID_key_usage, self ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
  add_ext(x, self ? x : issuer, NID_subject_key_identifier, "hash");
  if (!self) {
    add_ext(x, issuer, NID_authority_key_identifier, "keyid:always");
    add_ext(x, issuer, NID_ext_key_usage, "serverAuth");
    add_ext(x, issuer, NID_subject_alt_name, sans.c_str());
  }
  // Signing comes last because the signature covers every field and extension set above.
  if (!X509_sign(x, issuer_key ? issuer_key : c.key.get(), EVP_sha256())) throw std::runtime_error("test sign");
  return c;
}

}  // namespace

TestCa::TestCa(const std::string& name) : ca_(make_cert(name, nullptr, nullptr, -3600, 86400, "")) {}

TestCert TestCa::issue(const std::string& sans, long from_s, long until_s) const {
  return make_cert("rcflight test server", ca_.key.get(), ca_.cert.get(), from_s, until_s, sans);
}

void TestCa::write_pem(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  PEM_write_X509(f, ca_.cert.get());
  std::fclose(f);
}

}  // namespace rc::test
