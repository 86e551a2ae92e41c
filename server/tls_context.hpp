// The server's TLS settings: TLS 1.2 and 1.3 only, and under TLS 1.2 only suites with forward
// secrecy (ECDHE) and authenticated encryption (AES-GCM, ChaCha20-Poly1305).
#pragma once

#include <memory>
#include <string>

#include "server/asio.hpp"

namespace rcserver {

// Throws std::invalid_argument when the certificate chain or the key cannot be used.
std::shared_ptr<asio::ssl::context> make_tls_context(const std::string& cert_file, const std::string& key_file);

}  // namespace rcserver
