#pragma once
// The web side of a test: a CA made at test time, its certificate written into a folder where
// a client can be told to trust it, and a loopback HTTPS server with a certificate it signed.
#include <filesystem>
#include <string>

#include "tests/support/https_test_server.hpp"
#include "tests/support/test_ca.hpp"

namespace rc::test {

struct TestWeb {
  explicit TestWeb(const std::filesystem::path& folder) : ca_file(write_ca(ca, folder)), server(ca.issue()) {}

  // In this order: the file is written before anyone reads it, the server's certificate is
  // signed by the CA.
  TestCa ca;
  std::string ca_file;
  HttpsTestServer server;

 private:
  static std::string write_ca(const TestCa& ca, const std::filesystem::path& folder) {
    const std::string path = (folder / "ca.pem").string();
    ca.write_pem(path);
    return path;
  }
};

}  // namespace rc::test
