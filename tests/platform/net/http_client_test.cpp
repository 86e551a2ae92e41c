// The web client against real HTTPS servers on loopback, with a CA made for the test run.
#include "platform/net/http_client.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/https_test_server.hpp"
#include "tests/support/net_wait.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/test_web.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

// Members are built in declaration order and destroyed in reverse, and the order matters: the
// directory exists before the web side uses it, the references bind into a finished TestWeb, and
// the client, declared last, is gone before the server and the directory are. GoogleTest builds a
// new fixture for each test, so request counts start from zero and replies set up in one test do
// not reach another.
class HttpClientTest : public ::testing::Test {
 protected:
  // Takes the request by value, so the handle lives until the wait is over; letting go of it
  // earlier would cancel the transfer. A wait that runs out marks the test failed but lets it go
  // on with a default result, since result() is read only from a finished request.
  HttpResult fetch(WebRequest req) {
    EXPECT_TRUE(wait_done(net, req));
    return req.done() ? req.result() : HttpResult{};
  }

  TempDir temp{"rc_net"};
  fs::path dir = temp.path();
  // The client reads the CA file the web side wrote before it.
  TestWeb web{dir};
  TestCa& ca = web.ca;
  const std::string& ca_file = web.ca_file;
  HttpsTestServer& server = web.server;
  HttpClient net{HttpClientOptions{ca_file, 120}};
};

TEST_F(HttpClientTest, GetAndFormPostReachTheServerAsSent) {
  server.on("/hello", TestReply::text("hi there"));
  server.on("/form", TestReply::text("taken"));

  const HttpResult got = fetch(net.get(server.url("/hello?property=abc")));
  EXPECT_EQ(got.outcome, HttpOutcome::Success);
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, "hi there");
  EXPECT_TRUE(got.error.empty());

  Form form;
  form.add("playerid", "12345").add("name", "a b&c=d@e,f").add("utf", "Ünïcode 😀").add("empty", "");
  const HttpResult posted = fetch(net.post_form(server.url("/form"), form));
  EXPECT_EQ(posted.body, "taken");

  // The first fetch had finished before the second was sent, so index 0 is the GET and index 1 the
  // POST.
  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].query, "property=abc");
  EXPECT_EQ(reqs[1].method, "POST");
  EXPECT_EQ(reqs[1].content_type, "application/x-www-form-urlencoded");
  // Separators inside a value have to be escaped or the server would split the pair there: "a
  // b&c=d@e,f" travels with %20, %26, %3D, %40 and %2C. A space is %20 and not a plus sign. Text
  // outside ASCII is escaped byte by byte from its UTF-8, so Ü becomes %C3%9C and the emoji four
  // escapes. A field without a value still sends its name and the equals sign.
  EXPECT_EQ(reqs[1].body, "playerid=12345&name=a%20b%26c%3Dd%40e%2Cf&utf=%C3%9Cn%C3%AFcode%20%F0%9F%98%80&empty=");
  const std::vector<std::pair<std::string, std::string>> expected{
      {"playerid", "12345"}, {"name", "a b&c=d@e,f"}, {"utf", "Ünïcode 😀"}, {"empty", ""}};
  EXPECT_EQ(reqs[1].form, expected);
  // Nothing of the client's own: no cookies, no credentials, no agent.
  for (const auto& r : reqs) {
    EXPECT_EQ(r.headers.count("Cookie"), 0u);
    EXPECT_EQ(r.headers.count("Authorization"), 0u);
    EXPECT_EQ(r.headers.count("User-Agent"), 0u);
  }
}

TEST_F(HttpClientTest, FailuresEndWithTheirOutcomeAndADescription) {
  server.on("/missing", TestReply::text("gone", 404));
  server.on("/broken", TestReply::text("oops", 500));
  server.on("/dropped", TestReply::with(TestReply::Mode::Dropped));
  server.on("/endless", TestReply::with(TestReply::Mode::Endless));
  TestReply unsized = TestReply::with(TestReply::Mode::Unsized);
  // 20u << 20 is 20971520 bytes, twenty times the 1048576 a text reply may have.
  unsized.unsized_bytes = 20u << 20;
  server.on("/unsized", unsized);
  server.on("/to-http", TestReply::redirect("http://127.0.0.1:" + std::to_string(server.port()) + "/hello"));
  server.on("/loop", TestReply::redirect(server.url("/loop")));
  server.on("/hop", TestReply::redirect(server.url("/hello")));
  server.on("/hello", TestReply::text("hi"));
  // A port nothing listens on: one that was free a moment ago.
  int closed_port = 0;
  {
    // The port is read while this server still holds it, so it cannot be the fixture server's own;
    // the end of the block then frees it.
    HttpsTestServer gone(ca.issue());
    closed_port = gone.port();
  }

  struct Case {
    std::string url;
    HttpOutcome outcome;
    std::string error_part;
  };
  // The outcomes fall into three kinds of failure: an error status from a server that did answer
  // is a ProtocolError, a transfer that broke or was not allowed is a ConnectionError, and a reply
  // over the size cap is a DataProcessingError. The last row is the counterpart to /to-http and
  // /loop: a single redirect that stays on HTTPS is followed to /hello.
  const std::vector<Case> cases{
      {server.url("/missing"), HttpOutcome::ProtocolError, "404 Not Found"},
      {server.url("/broken"), HttpOutcome::ProtocolError, "500"},
      {server.url("/dropped"), HttpOutcome::ConnectionError, ""},
      {server.url("/endless"), HttpOutcome::DataProcessingError, "larger than 1048576 bytes"},
      {server.url("/unsized"), HttpOutcome::DataProcessingError, "larger than 1048576 bytes"},
      {server.url("/to-http"), HttpOutcome::ConnectionError, "http"},
      {server.url("/loop"), HttpOutcome::ConnectionError, "redirect"},
      {"http://127.0.0.1:" + std::to_string(server.port()) + "/hello", HttpOutcome::ConnectionError, "http"},
      {"file:///etc/passwd", HttpOutcome::ConnectionError, "file"},
      {"https://127.0.0.1:" + std::to_string(closed_port) + "/", HttpOutcome::ConnectionError, ""},
      {server.url("/hop"), HttpOutcome::Success, ""},
  };
  for (const auto& c : cases) {
    const HttpResult r = fetch(net.get(c.url));
    EXPECT_EQ(r.outcome, c.outcome) << c.url << ": " << r.error;
    if (c.outcome == HttpOutcome::Success) {
      EXPECT_EQ(r.body, "hi") << c.url;
      continue;
    }
    EXPECT_FALSE(r.error.empty()) << c.url;
    EXPECT_NE(r.error.find(c.error_part), std::string::npos) << c.url << ": " << r.error;
  }
  // The loop was cut after five redirects: the first request and five more.
  const auto reqs = server.requests();
  EXPECT_EQ(std::count_if(reqs.begin(), reqs.end(), [](const RecordedRequest& r) { return r.path == "/loop"; }), 6);
  // Failed requests must leave the in-flight count just as successful ones do.
  EXPECT_EQ(net.in_flight(), 0u);
}

TEST_F(HttpClientTest, RefusesServersItCannotVerify) {
  TestCa other("another CA");
  struct Case {
    const char* what;
    TestCert cert;
  };
  std::vector<Case> cases;
  cases.push_back({"signed by another CA", other.issue()});
  // Signed by the CA the client does trust, so the host name alone is what gets it refused.
  cases.push_back({"for another host name", ca.issue("DNS:wrong.example")});
  // Both ends of the validity period lie in the past, while the CA and the names are right, so
  // only the expiry is left to object to.
  cases.push_back({"expired", ca.issue("IP:127.0.0.1,DNS:localhost", -7200, -3600)});
  for (const auto& c : cases) {
    HttpsTestServer bad(c.cert);
    bad.on("/", TestReply::text("should not be read"));
    const HttpResult r = fetch(net.get(bad.url("/")));
    EXPECT_EQ(r.outcome, HttpOutcome::ConnectionError) << c.what;
    EXPECT_TRUE(r.body.empty()) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
    // The refusal has to come during the TLS handshake: the server must not even have seen a
    // request, let alone had its reply discarded.
    EXPECT_EQ(bad.request_count(), 0u) << c.what;
  }
  // Without the test CA, the system's CAs do not know the test server either.
  HttpClient plain;
  server.on("/", TestReply::text("x"));
  // fetch() drives the fixture's client, so a request of another client is waited for by hand.
  WebRequest req = plain.get(server.url("/"));
  ASSERT_TRUE(wait_done(plain, req));
  EXPECT_EQ(req.result().outcome, HttpOutcome::ConnectionError);
}

// Encodes a w by h picture whose pixels tell their own position: red is x * 40 and green y * 80,
// both modulo 256, so x = 7 gives 280 - 256 = 24. It goes through pic.png in dir, which a second
// call overwrites.
std::string png_bytes(const fs::path& dir, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stepped by pitch, since SDL may pad a row beyond w * 4 bytes.
      std::uint8_t* p = px + y * s->pitch + x * 4;
      p[0] = std::uint8_t(x * 40);
      p[1] = std::uint8_t(y * 80);
      p[2] = 7;
      p[3] = 255;
    }
  const std::string path = (dir / "pic.png").string();
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HttpClientTest, PicturesAreDecodedIntoRgbaWithinTheirCaps) {
  const std::string png = png_bytes(dir, 3, 2);
  TestReply pic = TestReply::text(png);
  pic.content_type = "image/png";
  server.on("/pic.png", pic);
  std::string huge = png;
  // The PNG signature takes 8 bytes and the chunk's length and type 4 each, so the big-endian
  // width starts at byte 16: 0x1388 is 19 * 256 + 136 = 5000.
  huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = 0x88;  // IHDR width 5000
  server.on("/huge.png", TestReply::text(huge));
  server.on("/text.png", TestReply::text("<html>not a picture</html>"));
  TestReply big = TestReply::with(TestReply::Mode::Unsized);
  big.unsized_bytes = 9u << 20;
  server.on("/big.png", big);

  const HttpResult ok = fetch(net.get_picture(server.url("/pic.png")));
  ASSERT_EQ(ok.outcome, HttpOutcome::Success) << ok.error;
  ASSERT_TRUE(ok.picture);
  EXPECT_EQ(ok.picture->width, 3);
  EXPECT_EQ(ok.picture->height, 2);
  ASSERT_EQ(ok.picture->rgba.size(), 3u * 2u * 4u);
  // The pixel at x=2, y=1, top row first.
  const std::uint8_t* p = ok.picture->rgba.data() + (1 * 3 + 2) * 4;
  // Red is 2 * 40 and green 1 * 80, read at byte (1 * 3 + 2) * 4 = 20.
  EXPECT_EQ(p[0], 80);
  EXPECT_EQ(p[1], 80);
  EXPECT_EQ(p[2], 7);
  EXPECT_EQ(p[3], 255);

  // A picture of a palette comes out in RGBA too.
  SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 8, SDL_PIXELFORMAT_INDEX8);
  const SDL_Color red{255, 0, 0, 255};
  // Only palette entry 0 is set and the whole surface is filled with index 0, so each decoded
  // pixel must be opaque red; an index passed through unconverted would show up as 0.
  SDL_SetPaletteColors(indexed->format->palette, &red, 0, 1);
  SDL_FillRect(indexed, nullptr, 0);
  const std::string indexed_path = (dir / "indexed.png").string();
  IMG_SavePNG(indexed, indexed_path.c_str());
  SDL_FreeSurface(indexed);
  std::ifstream indexed_in(indexed_path, std::ios::binary);
  server.on("/indexed.png", TestReply::text(std::string(std::istreambuf_iterator<char>(indexed_in), {})));
  const HttpResult pal = fetch(net.get_picture(server.url("/indexed.png")));
  ASSERT_EQ(pal.outcome, HttpOutcome::Success) << pal.error;
  ASSERT_EQ(pal.picture->rgba.size(), 4u * 2u * 4u);
  EXPECT_EQ(pal.picture->rgba[0], 255);
  EXPECT_EQ(pal.picture->rgba[1], 0);
  EXPECT_EQ(pal.picture->rgba[3], 255);

  for (const char* path : {"/huge.png", "/text.png", "/big.png"}) {
    const HttpResult r = fetch(net.get_picture(server.url(path)));
    EXPECT_EQ(r.outcome, HttpOutcome::DataProcessingError) << path;
    EXPECT_FALSE(r.picture) << path;
    EXPECT_FALSE(r.error.empty()) << path;
  }
  // A picture download may be larger than a text reply.
  TestReply two_mib = TestReply::with(TestReply::Mode::Unsized);
  // Twice the text cap. The body is no picture and still fails, but in decoding: an error without
  // "larger than" shows that the size limit was not what stopped it.
  two_mib.unsized_bytes = 2u << 20;
  server.on("/two.png", two_mib);
  const HttpResult r = fetch(net.get_picture(server.url("/two.png")));
  EXPECT_EQ(r.outcome, HttpOutcome::DataProcessingError);
  EXPECT_EQ(r.error.find("larger than"), std::string::npos) << r.error;
}

// A picture cut short anywhere past its header is refused, and the error SDL_image reports on the
// client's worker leaves nothing behind once the worker ends (the LeakSanitizer run saw 156 bytes).
TEST_F(HttpClientTest, APictureCutShortIsRefused) {
  const std::string png = png_bytes(dir, 64, 64);
  // 33 bytes are the 8 of the signature and the 25 of the IHDR chunk (4 length, 4 type, 13 data, 4
  // checksum), so the first cut leaves a complete header with nothing after it.
  for (const std::size_t keep : {std::size_t(33), std::size_t(60), png.size() / 2}) {
    server.on("/cut.png", TestReply::text(png.substr(0, keep)));
    const HttpResult r = fetch(net.get_picture(server.url("/cut.png")));
    EXPECT_EQ(r.outcome, HttpOutcome::DataProcessingError) << keep;
    EXPECT_FALSE(r.picture) << keep;
    EXPECT_FALSE(r.error.empty()) << keep;
  }
}

TEST_F(HttpClientTest, ADroppedRequestIsCancelledAndItsReplyHasNoEffect) {
  server.on("/held", TestReply::held("late"));
  {
    WebRequest req = net.get(server.url("/held"));
    EXPECT_EQ(net.in_flight(), 1u);
    // Waiting until the server has the request makes sure that a running transfer is cancelled,
    // not one still queued.
    ASSERT_TRUE(server.wait_for_requests(1));
  }
  // Checked without another wait or delivery: destroying the handle takes the request out of the
  // count by itself.
  EXPECT_EQ(net.in_flight(), 0u);
  server.release_held();
  // Another request still works, and the dropped one never comes back.
  server.on("/after", TestReply::text("fine"));
  EXPECT_EQ(fetch(net.get(server.url("/after"))).body, "fine");
  EXPECT_EQ(net.in_flight(), 0u);
}

TEST_F(HttpClientTest, RequestsInFlightFinishInAnyOrder) {
  server.on("/slow", TestReply::held("slow"));
  server.on("/fast", TestReply::text("fast"));
  WebRequest slow = net.get(server.url("/slow"));
  // The slow request must be at the server, and held there, before the fast one starts; otherwise
  // the test would not show one overtaking the other.
  ASSERT_TRUE(server.wait_for_requests(1));
  WebRequest fast = net.get(server.url("/fast"));
  ASSERT_TRUE(wait_done(net, fast));
  EXPECT_FALSE(slow.done());
  server.release_held();
  ASSERT_TRUE(wait_done(net, slow));
  EXPECT_EQ(slow.result().body, "slow");
}

TEST_F(HttpClientTest, AClientWaitingForItsStartSendsItsQueuedRequestsOnlyOnceStarted) {
  server.on("/queued", TestReply::text("sent"));
  HttpClientOptions o{ca_file, 120};
  o.wait_for_start = true;
  HttpClient held(o);
  WebRequest req = held.get(server.url("/queued"));
  // Proving that nothing is sent takes the full 300 ms on every passing run.
  EXPECT_FALSE(server.wait_for_requests(1, std::chrono::milliseconds(300)));
  held.deliver();
  EXPECT_FALSE(req.done());
  held.start();
  // A second start must change nothing; the request count at the end would show a queued request
  // sent twice.
  held.start();
  ASSERT_TRUE(wait_done(held, req));
  EXPECT_EQ(req.result().body, "sent");
  // One never started ends without sending what it queued.
  {
    // The handle is declared after its client and so is destroyed first, while the client still
    // exists.
    HttpClient never(o);
    WebRequest dropped = never.get(server.url("/queued"));
  }
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientTest, ATransferWithoutProgressCountsAsBroken) {
  HttpClient impatient(HttpClientOptions{ca_file, 1});
  server.on("/stuck", TestReply::held("never"));
  // The held reply is never released here, so only the client's own limit can end the wait.
  WebRequest req = impatient.get(server.url("/stuck"));
  ASSERT_TRUE(wait_done(impatient, req));
  EXPECT_EQ(req.result().outcome, HttpOutcome::ConnectionError);
  EXPECT_FALSE(req.result().error.empty());
  // A byte a second is progress too slow to wait for: it would hold the request for minutes.
  TestReply trickle = TestReply::text(std::string(100, 'z'));
  // Bytes do keep arriving in this mode, so a check for complete silence would not end the
  // transfer; the client has to judge the rate, and the error text tells this case from other
  // broken connections.
  trickle.mode = TestReply::Mode::Trickle;
  server.on("/trickle", trickle);
  WebRequest slow = impatient.get(server.url("/trickle"));
  ASSERT_TRUE(wait_done(impatient, slow));
  EXPECT_EQ(slow.result().outcome, HttpOutcome::ConnectionError);
  EXPECT_NE(slow.result().error.find("too slow"), std::string::npos) << slow.result().error;
}

}  // namespace
}  // namespace rc::test
