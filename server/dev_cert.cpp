/*
 * Builds a two-level chain with OpenSSL: a self-signed authority, then a server certificate signed
 * with the authority's key, each on its own P-256 key. make_dev_cert checks the names, makes both
 * pairs and writes three PEM files. The authority's key is never written and is freed on return,
 * so each run makes a new authority, which clients have to be given again. Failed steps throw
 * through check, and the unique_ptr types release keys, certificates and files on the way out.
 */
#include "server/dev_cert.hpp"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace rcserver {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen does not reach
// fclose.
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("dev-cert: ") + what + " failed");
}

Key make_key() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation");
  return key;
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Values such as "hash" and "keyid:always" are worked out from the certificates in this context;
  // for a self-signed one, issuer and cert are the same object.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "certificate extension");
  // X509_add_ext stores a copy, so ext is freed here either way, before the check can throw. The
  // -1 appends it.
  const int ok = X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  check(ok == 1, "adding a certificate extension");
}

// A certificate for `key` named `common_name`, signed by `issuer_key` (itself when `issuer` is null).
Cert make_cert(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key, int days,
               const std::string& alt_names = {}) {
  Cert cert(X509_new());
  check(cert != nullptr, "certificate allocation");
  // The field counts from zero: 2 means X.509 v3, the version that has extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  check(RAND_bytes(serial, sizeof serial) == 1, "serial number");
  // DER integers are signed: with the top bit clear the serial number is positive and fits in 16
  // bytes.
  serial[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  check(bn != nullptr && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get())) != nullptr, "serial number");
  BN_free(bn);
  // Valid from an hour ago, so that a client whose clock runs a little behind accepts it at once.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(days) * 24 * 3600);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("rcflight local"), -1, -1,
                             0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  // The subject has to be complete by now: for the authority, signer is this same certificate and
  // its own name is copied.
  check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) == 1, "issuer name");
  check(X509_set_pubkey(cert.get(), key) == 1, "public key");
  if (!issuer) {
    // pathlen:0 lets the authority sign server certificates but no further authorities below it.
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    add_extension(cert.get(), signer, NID_subject_alt_name, alt_names.c_str());
  }
  // Order matters: this identifier is hashed from the public key set above, and the authority
  // identifier after it is taken from the signer's, which for a self-signed certificate is the one
  // just added.
  add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
  add_extension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  // The signature covers the fields and extensions, so a change made after it would invalidate the
  // certificate.
  check(X509_sign(cert.get(), issuer_key, EVP_sha256()) > 0, "signing");
  return cert;
}

std::unique_ptr<std::FILE, FileClose> open_for_writing(const std::filesystem::path& path, bool secret) {
  // A key file is made readable by its owner only before any byte is written to it.
  const mode_t old_mask = umask(secret ? 077 : 022);
  std::unique_ptr<std::FILE, FileClose> f(std::fopen(path.c_str(), "w"));
  // The mask belongs to the whole process, so it is put back before anything can throw.
  umask(old_mask);
  if (!f) throw std::runtime_error("dev-cert: cannot write " + path.string());
  // An existing file keeps its old mode through fopen, whatever the mask; here it is already
  // emptied and nothing new is written yet.
  if (secret) chmod(path.c_str(), 0600);
  return f;
}

bool is_ip(const std::string& name) {
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, name.c_str(), address) == 1 || inet_pton(AF_INET6, name.c_str(), address) == 1;
}

// Letters, digits, "-" and "." only: the names go into OpenSSL's "IP:…,DNS:…" list, where a comma
// or a colon would add a name nobody asked for.
bool is_host_name(const std::string& name) {
  return !name.empty() && name.size() <= 253 && name.front() != '.' && name.front() != '-' &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.") ==
             std::string::npos;
}

}  // namespace

void make_dev_cert(const std::filesystem::path& dir, const std::vector<std::string>& more_names) {
  std::string alt_names = "IP:127.0.0.1,DNS:localhost";
  for (const std::string& name : more_names) {
    if (is_ip(name))
      alt_names += ",IP:" + name;
    else if (is_host_name(name))
      alt_names += ",DNS:" + name;
    else
      throw std::invalid_argument("dev-cert: not an IP address or host name: \"" + name + "\"");
  }
  std::filesystem::create_directories(dir);
  const Key ca_key = make_key();
  const Cert ca = make_cert(ca_key.get(), "rcflight local CA", nullptr, ca_key.get(), 3650);
  const Key server_key = make_key();
  const Cert server = make_cert(server_key.get(), "localhost", ca.get(), ca_key.get(), 825, alt_names);
  check(PEM_write_X509(open_for_writing(dir / "ca.pem", false).get(), ca.get()) == 1, "writing ca.pem");
  check(PEM_write_X509(open_for_writing(dir / "server.pem", false).get(), server.get()) == 1, "writing server.pem");
  check(PEM_write_PrivateKey(open_for_writing(dir / "server.key", true).get(), server_key.get(), nullptr, nullptr, 0,
                             nullptr, nullptr) == 1,
        "writing server.key");
}

}  // namespace rcserver
