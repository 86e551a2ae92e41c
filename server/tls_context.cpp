/*
 * Sets the protocol floor and suites, then the options, then loads the certificate chain and its
 * key; a failure in any of these but the options throws, so no half-configured context is
 * returned.
 */
#include "server/tls_context.hpp"

#include <openssl/ssl.h>

namespace rcserver {
namespace {

// Order matters, because the server's preference is switched on below. TLS 1.3 suites are
// configured separately in OpenSSL and are not affected.
constexpr const char* kTls12Suites =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

}  // namespace

std::shared_ptr<asio::ssl::context> make_tls_context(const std::string& cert_file, const std::string& key_file) {
  auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
  SSL_CTX* native = ctx->native_handle();
  const std::string which = "cannot use the certificate " + cert_file + " and key " + key_file;
  if (SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) != 1 || SSL_CTX_set_cipher_list(native, kTls12Suites) != 1)
    throw std::invalid_argument("cannot set up TLS");
  SSL_CTX_set_options(native, SSL_OP_NO_COMPRESSION | SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
  boost::system::error_code ec;
  ctx->use_certificate_chain_file(cert_file, ec);
  if (!ec) ctx->use_private_key_file(key_file, asio::ssl::context::pem, ec);
  // `ec` holds the first load that failed; the key check catches a key that does not belong to the
  // certificate.
  if (ec || SSL_CTX_check_private_key(native) != 1) throw std::invalid_argument(which);
  return ctx;
}

}  // namespace rcserver
