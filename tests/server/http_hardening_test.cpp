// The HTTP layer against a hostile client: framing a proxy could read another way, a refused
// request's body, byte ranges, trickled headers, oversized requests, too many connections and weak
// TLS suites. Raw bytes on plain sockets, so the client sends exactly what an attacker would.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "server/admin.hpp"
#include "server/player_store.hpp"
#include "tests/server/server_fixture.hpp"

namespace rctest {
namespace {

using Clock = std::chrono::steady_clock;

// A plain TCP connection to the server on loopback.
class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  int fd() const { return fd_; }
  bool send(std::string_view bytes) {
    return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // What arrives until the server closes the connection or `quiet` passes without a byte.
  std::string receive(std::chrono::milliseconds quiet = std::chrono::milliseconds(1500)) {
    std::string got;
    pollfd p{fd_, POLLIN, 0};
    char buffer[65536];
    while (poll(&p, 1, static_cast<int>(quiet.count())) == 1) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  // True once receive() saw the server close the connection.
  bool closed() const { return closed_; }

 private:
  int fd_;
  bool connected_ = false;
  bool closed_ = false;
};

int responses_in(const std::string& text) {
  int n = 0;
  for (std::size_t at = text.find("HTTP/1.1 "); at != std::string::npos; at = text.find("HTTP/1.1 ", at + 1)) ++n;
  return n;
}

std::string form_post(const std::string& body, const std::string& extra_headers = "") {
  return "POST /anonleader/v2.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         extra_headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string kRegistration = "playerid=77777&newnickname=Smuggled&gamename=g1&gamedata=%7B%7D";

class HardeningTest : public ServerTest {
 protected:
  rcserver::ServerOptions plain_options() {
    auto o = options();
    o.cert_file.clear();
    o.key_file.clear();
    o.behind_proxy = true;
    return o;
  }
  bool registered(const std::string& id) {
    rcserver::Database db(db_);
    return rcserver::PlayerStore(db).find("g1", id).has_value();
  }
};

// Each request's body length has one reading only, or the request is refused and the connection
// closed: a proxy in front that read it the other way could otherwise slip a request past it.
TEST_P(HardeningTest, FramingWithMoreThanOneReadingIsRefusedAndClosesTheConnection) {
  start(plain_options());
  const std::string head =
      "POST /anonleader/v2.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n";
  const std::string length = std::to_string(kRegistration.size());
  const std::string chunked = "3f\r\n" + kRegistration + "\r\n0\r\n\r\n";
  const std::pair<const char*, std::string> cases[] = {
      {"length and chunked", head + "Content-Length: " + length + "\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked},
      {"chunked and length", head + "Transfer-Encoding: chunked\r\nContent-Length: " + length + "\r\n\r\n" + chunked},
      {"listed length", head + "Content-Length: " + length + ", " + length + "\r\n\r\n" + kRegistration},
      {"two lengths",
       head + "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n\r\n" + kRegistration},
      {"signed length", head + "Content-Length: +" + length + "\r\n\r\n" + kRegistration},
      {"unknown coding", head + "Transfer-Encoding: gzip\r\n\r\n" + kRegistration},
      {"coding before chunked", head + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunked},
      {"folded header", head + "X-Note: one\r\n two\r\nContent-Length: " + length + "\r\n\r\n" + kRegistration},
      {"bare line feed", head + "X-Note: one\nContent-Length: " + length + "\r\n\r\n" + kRegistration},
      {"two hosts", head + "Host: y\r\nContent-Length: " + length + "\r\n\r\n" + kRegistration},
  };
  for (const auto& [name, request] : cases) {
    RawConnection c(server_->port());
    ASSERT_TRUE(c.connected());
    ASSERT_TRUE(c.send(request + form_post("playerid=1&loadplayers=g1"))) << name;
    const std::string got = c.receive();
    EXPECT_TRUE(got.starts_with("HTTP/1.1 400")) << name << ": " << got;
    EXPECT_EQ(responses_in(got), 1) << name << ": " << got;
    EXPECT_TRUE(c.closed()) << name;
  }
  EXPECT_FALSE(registered("77777"));
}

// A request refused before its body was read closes the connection: the body, here a whole
// registration from another address, is never read as the next request.
TEST_P(HardeningTest, ARefusedRequestsBodyIsNeverTheNextRequest) {
  auto o = plain_options();
  o.rate_limit = 0.01;
  o.burst = 1;
  start(o);
  RawConnection c(server_->port());
  ASSERT_TRUE(c.send("GET / HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 192.0.2.1\r\n\r\n"));
  const std::string inner = form_post(kRegistration, "X-Forwarded-For: 192.0.2.2\r\n");
  ASSERT_TRUE(c.send(form_post(inner, "X-Forwarded-For: 192.0.2.1\r\n")));
  const std::string got = c.receive();
  EXPECT_EQ(responses_in(got), 2) << got;
  EXPECT_NE(got.find("HTTP/1.1 429"), std::string::npos) << got;
  EXPECT_TRUE(c.closed());
  EXPECT_FALSE(registered("77777"));

  // A refused request without a body leaves the connection open.
  RawConnection d(server_->port());
  ASSERT_TRUE(
      d.send("GET / HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 192.0.2.1\r\n\r\n"
             "GET / HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 192.0.2.3\r\n\r\n"));
  const std::string both = d.receive();
  EXPECT_EQ(responses_in(both), 2) << both;
  EXPECT_TRUE(both.starts_with("HTTP/1.1 429")) << both;
  EXPECT_NE(both.find("HTTP/1.1 200"), std::string::npos) << both;
}

// Every reply is the whole body: a thousand ranges over a picture get the picture once.
TEST_P(HardeningTest, ByteRangesAreNotServed) {
  start(plain_options());
  const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100000, 'p');
  {
    rcserver::Database db(db_);
    std::ostringstream out;
    rcserver::Admin admin(db, out);
    std::ofstream(dir_.path() / "ad.png", std::ios::binary) << picture;
    admin.add_ad("quorel", "https://example.org/", (dir_.path() / "ad.png").string());
  }
  auto c = httplib::Client("127.0.0.1", server_->port());
  const auto feed = c.Post("/morbelquin/morbeladfeed.php", httplib::Params{{"tag", "quorel"}});
  ASSERT_TRUE(feed);
  const auto at = feed->body.find("/ads/");
  ASSERT_NE(at, std::string::npos) << feed->body;
  const std::string path = feed->body.substr(at, feed->body.find('#', at) - at);
  std::string ranges = "bytes=0-99999";
  for (int i = 0; i < 1000; ++i) ranges += ",0-99999";
  const auto res = c.Get(path.c_str(), {{"Range", ranges}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, picture);
  EXPECT_FALSE(res->has_header("Content-Range"));
}

// A client trickling its header a byte at a time is cut off at the header time, however often it
// sends, while other clients are served meanwhile.
TEST_P(HardeningTest, ATrickledHeaderIsCutOffAtTheHeaderTime) {
  auto o = plain_options();
  o.header_timeout = 1;
  start(o);
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 20; ++i) slow.push_back(std::make_unique<RawConnection>(server_->port()));
  const std::string header = "POST /anonleader/v2.php HTTP/1.1\r\nHost: x\r\nX-Padding: " + std::string(200, 'a');
  const auto begun = Clock::now();
  std::size_t sent = 0;
  bool all_cut = false;
  while (!all_cut && Clock::now() - begun < std::chrono::seconds(5)) {
    all_cut = true;
    for (auto& c : slow) all_cut = !c->send(header.substr(sent % header.size(), 1)) && all_cut;
    ++sent;
    if (sent == 5) {
      auto normal = httplib::Client("127.0.0.1", server_->port());
      const auto res = normal.Get("/");
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 200);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(all_cut) << "trickling connections still open after 5 s with a 1 s header time";
}

TEST_P(HardeningTest, HeaderAndBodyLimits) {
  start(plain_options());
  {
    RawConnection c(server_->port());
    ASSERT_TRUE(c.send("GET / HTTP/1.1\r\nHost: x\r\nX-Padding: " + std::string(9000, 'a') + "\r\n\r\n"));
    const std::string got = c.receive();
    EXPECT_TRUE(got.starts_with("HTTP/1.1 431")) << got.substr(0, 100);
    EXPECT_TRUE(c.closed());
  }
  // Forms up to 64 KiB are read (and judged by the handler); past it they get 413 unread.
  auto c = httplib::Client("127.0.0.1", server_->port());
  const auto within =
      c.Post("/anonleader/v2.php", httplib::Params{{"playerid", "1"}, {"loadplayers", std::string(30000, 'g')}});
  ASSERT_TRUE(within);
  EXPECT_EQ(within->status, 400);
  const auto beyond =
      c.Post("/anonleader/v2.php", httplib::Params{{"playerid", "1"}, {"loadplayers", std::string(70000, 'g')}});
  ASSERT_TRUE(beyond);
  EXPECT_EQ(beyond->status, 413);
  EXPECT_EQ(beyond->get_header_value("Connection"), "close");
}

TEST_P(HardeningTest, OpenConnectionsAreCappedPerAddressAndInTotal) {
  auto o = plain_options();
  o.proxies = {"192.0.2.9"};  // loopback is a client here, not a proxy
  o.max_connections_per_address = 2;
  start(o);
  const auto served = [](RawConnection& c) {
    return c.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n") &&
           c.receive(std::chrono::milliseconds(500)).starts_with("HTTP/1.1 200");
  };
  auto a = std::make_unique<RawConnection>(server_->port());
  RawConnection b(server_->port());
  ASSERT_TRUE(served(*a));
  ASSERT_TRUE(served(b));
  RawConnection third(server_->port());
  EXPECT_FALSE(served(third));
  EXPECT_TRUE(third.closed());
  // Closing one frees its place.
  a.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  RawConnection fourth(server_->port());
  EXPECT_TRUE(served(fourth));
}

TEST_P(HardeningTest, OpenConnectionsAreCappedInTotalAlsoThroughAProxy) {
  auto o = plain_options();
  o.max_connections = 2;  // loopback is a listed proxy: no cap per address, but the total holds
  start(o);
  RawConnection a(server_->port()), b(server_->port()), c(server_->port());
  ASSERT_TRUE(a.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_TRUE(a.receive(std::chrono::milliseconds(500)).starts_with("HTTP/1.1 200"));
  c.receive(std::chrono::milliseconds(500));
  EXPECT_TRUE(c.closed());
}

// X-Forwarded-For is believed only from the listed proxies.
TEST_P(HardeningTest, ForwardedAddressesCountOnlyFromListedProxies) {
  auto o = plain_options();
  o.proxies = {"192.0.2.9"};
  o.rate_limit = 0.01;
  o.burst = 1;
  start(o);
  auto c = httplib::Client("127.0.0.1", server_->port());
  EXPECT_EQ(c.Get("/", {{"X-Forwarded-For", "198.51.100.1"}})->status, 200);
  EXPECT_EQ(c.Get("/", {{"X-Forwarded-For", "198.51.100.2"}})->status, 429);  // both count as 127.0.0.1
}

INSTANTIATE_TEST_SUITE_P(Backends, HardeningTest, ::testing::Values("sqlite"),
                         [](const auto& info) { return info.param; });

// TLS offers only TLS 1.2 and 1.3, and under 1.2 only forward-secret AEAD suites.
using TlsPolicyTest = ServerTest;

// Whether a handshake offering only `ciphers` (TLS 1.2 and below) or TLS 1.3 succeeds, verifying
// the server against the test CA.
bool handshake(int port, const fs::path& ca, int max_version, const char* ciphers) {
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
  SSL_CTX_set_security_level(ctx.get(), 0);
  SSL_CTX_set_min_proto_version(ctx.get(), TLS1_VERSION);
  SSL_CTX_set_max_proto_version(ctx.get(), max_version);
  if (ciphers && SSL_CTX_set_cipher_list(ctx.get(), ciphers) != 1) return false;
  SSL_CTX_load_verify_locations(ctx.get(), ca.c_str(), nullptr);
  SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
  RawConnection c(port);
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ctx.get()), SSL_free);
  SSL_set_fd(ssl.get(), c.fd());
  SSL_set1_host(ssl.get(), "127.0.0.1");
  const bool ok = c.connected() && SSL_connect(ssl.get()) == 1;
  ERR_clear_error();
  return ok;
}

TEST_P(TlsPolicyTest, OnlyForwardSecretAeadSuitesFromTls12Up) {
  start();
  const fs::path ca = dir_.path() / "certs/ca.pem";
  const struct {
    int max_version;
    const char* ciphers;
    bool accepted;
  } cases[] = {
      {TLS1_3_VERSION, nullptr, true},
      {TLS1_2_VERSION, "ECDHE-ECDSA-AES128-GCM-SHA256", true},
      {TLS1_2_VERSION, "ECDHE-ECDSA-CHACHA20-POLY1305", true},
      {TLS1_2_VERSION, "AES128-SHA", false},
      {TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA", false},
      {TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA256", false},
      {TLS1_2_VERSION, "AES128-GCM-SHA256", false},
      {TLS1_1_VERSION, "ECDHE-ECDSA-AES128-SHA", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(handshake(server_->port(), ca, c.max_version, c.ciphers), c.accepted)
        << (c.ciphers ? c.ciphers : "TLS 1.3");
}

// A renewed certificate serves the connections made after the reload; the open ones go on.
TEST_P(TlsPolicyTest, ReloadingTheCertificateKeepsOpenConnections) {
  rcserver::HttpServer server(options());
  std::thread serving([&] { server.run(); });
  while (!server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  httplib::SSLClient before("127.0.0.1", server.port());
  before.set_ca_cert_path((dir_.path() / "certs/ca.pem").c_str());
  before.enable_server_certificate_verification(true);
  before.set_keep_alive(true);
  ASSERT_EQ(before.Get("/")->status, 200);

  rcserver::make_dev_cert(dir_.path() / "renewed");
  for (const char* name : {"server.pem", "server.key"})
    fs::copy_file(dir_.path() / "renewed" / name, dir_.path() / "certs" / name, fs::copy_options::overwrite_existing);
  server.reload_tls();
  const auto on_open = before.Get("/");
  ASSERT_TRUE(on_open) << httplib::to_string(on_open.error());
  EXPECT_EQ(on_open->status, 200);
  httplib::SSLClient after("127.0.0.1", server.port());
  after.set_ca_cert_path((dir_.path() / "renewed/ca.pem").c_str());
  after.enable_server_certificate_verification(true);
  const auto renewed = after.Get("/");
  ASSERT_TRUE(renewed) << httplib::to_string(renewed.error());
  EXPECT_EQ(renewed->status, 200);

  // A broken pair is refused and the one in use stays.
  std::ofstream(dir_.path() / "certs/server.key") << "not a key";
  EXPECT_THROW(server.reload_tls(), std::invalid_argument);
  httplib::SSLClient still("127.0.0.1", server.port());
  still.set_ca_cert_path((dir_.path() / "renewed/ca.pem").c_str());
  still.enable_server_certificate_verification(true);
  EXPECT_EQ(still.Get("/")->status, 200);
  server.stop();
  serving.join();
}

INSTANTIATE_TEST_SUITE_P(Backends, TlsPolicyTest, ::testing::Values("sqlite"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rctest
