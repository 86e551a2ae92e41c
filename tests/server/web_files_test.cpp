// The web build served beside the game's services (`serve --web DIR`), over HTTPS on loopback:
// content types and codings, the browser cache's validators, and names that must not reach
// anything outside the folder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/server/server_fixture.hpp"

namespace rctest {
namespace {

// Serves a folder of prepared files under /play/ and checks what a browser would get: type,
// coding, validators, refusals and delivery to a slow reader. SetUp fills the folder and puts
// other files beside it that must stay out of reach; the tests then start the server and mostly
// ask through fetch, which shows replies as they were sent. write_file makes missing parent
// folders and replaces a file's content whole, also while the server runs. Its stream is a
// temporary that closes at the end of the statement, so the bytes are written out before it
// returns.
void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Gives "(not gzip)" unless the stream reaches its proper end, so a reply that was cut off cannot
// pass as the file. The output has room for 1 MiB; a larger file would give the same text even if
// intact.
std::string gunzip(const std::string& packed) {
  z_stream z{};
  // 15 is the largest window, and adding 16 makes zlib expect a gzip header instead of its own.
  EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return result == Z_STREAM_END ? out : "(not gzip)";
}

// Incompressible bytes, so a file of them shows whether it was sent as it is.
std::string random_bytes(std::size_t n) {
  // The fixed seed gives the same bytes in every run.
  std::mt19937 random(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

class WebFilesTest : public ServerTest {
 protected:
  void SetUp() override {
    // Must come first: it makes the certificates and the database that options() refers to.
    ServerTest::SetUp();
    web_ = dir_.path() / "web";
    write_file(web_ / "index.html", "<!doctype html><title>rcflight</title>" + std::string(2000, ' ') + "</html>");
    write_file(web_ / "sub/index.html", "<p>below</p>");
    write_file(web_ / "game.js", "console.log('hello');\n" + std::string(3000, '/'));
    // The explicit length is needed because the literal begins with a zero byte and would
    // otherwise give an empty string.
    write_file(web_ / "game.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(5000, '\0'));
    // Not real brotli: the test compares bytes to see that this ready-made file is sent as it is.
    // It is written after game.wasm, so it is not older than its source.
    write_file(web_ / "game.wasm.br", "pretend brotli");
    write_file(web_ / "pic.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(900, 'p'));
    write_file(web_ / "noise.data", random_bytes(4000));
    write_file(web_ / ".secret", "hidden");
    write_file(web_ / "sub/.git/config", "hidden");
    write_file(dir_.path() / "outside.txt", "outside");
    fs::create_directories(dir_.path() / "outdir");
    write_file(dir_.path() / "outdir/secret.txt", "outside");
    // Links that lead out of the folder or to a hidden name must be refused, while same.html
    // points to a visible file inside and is served.
    fs::create_symlink(dir_.path() / "outside.txt", web_ / "out.txt");
    fs::create_symlink(dir_.path() / "outdir", web_ / "outdir");
    fs::create_symlink(web_ / ".secret", web_ / "dot.txt");
    fs::create_symlink(web_ / "index.html", web_ / "same.html");
    // A gzip file older than the script it was made from is stale and never served.
    write_file(web_ / "game.js.gz", "stale");
    const auto now = fs::last_write_time(web_ / "game.js");
    // Set by hand, because the packed file was written last and would otherwise count as fresh.
    fs::last_write_time(web_ / "game.js.gz", now - std::chrono::hours(1));
  }

  rcserver::ServerOptions web_options() {
    auto o = options();
    o.web_dir = web_.string();
    return o;
  }

  // Needs a started server. The client is made on first use and kept; it leaves bodies packed and
  // sends paths as written, so coded replies and names such as "%2e%2e" can be tested.
  httplib::Result fetch(const std::string& path, httplib::Headers headers = {}) {
    if (!client_) {
      client_ = client();
      client_->set_decompress(false);
      client_->set_url_encode(false);
    }
    return client_->Get(path.c_str(), headers);
  }

  // Read straight from disk to compare with a reply; a missing file gives an empty string.
  std::string file(const std::string& name) {
    std::ifstream in(web_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path web_;
};

TEST_P(WebFilesTest, FilesGoOutWithTheirTypeAndTheBestCodingTheBrowserTakes) {
  start(web_options());
  // In "br;q=0, *" the zero rules brotli out and the star still admits gzip. game.js has no brotli
  // file and only a stale gzip one, so the server has to pack the current script itself. pic.png
  // would shrink well but goes out plain because of its type, noise.data because packing gains
  // nothing.
  const struct {
    const char* path;
    const char* accept;
    const char* type;
    const char* coding;  // "" for none
    std::string body;    // as the file holds it, before any coding
  } cases[] = {
      {"/play/", "gzip, deflate, br", "text/html; charset=utf-8", "gzip", file("index.html")},
      {"/play/sub/", "", "text/html; charset=utf-8", "", file("sub/index.html")},
      {"/play/game.wasm", "", "application/wasm", "", file("game.wasm")},
      {"/play/game.wasm", "gzip", "application/wasm", "gzip", file("game.wasm")},
      {"/play/game.wasm", "gzip;q=0.5, br", "application/wasm", "br", "pretend brotli"},
      {"/play/game.wasm", "br;q=0, *", "application/wasm", "gzip", file("game.wasm")},
      {"/play/game.wasm", "gzip;q=0", "application/wasm", "", file("game.wasm")},
      {"/play/game.js", "gzip, br", "text/javascript; charset=utf-8", "gzip", file("game.js")},
      {"/play/pic.png", "gzip", "image/png", "", file("pic.png")},
      {"/play/noise.data", "gzip", "application/octet-stream", "", file("noise.data")},
      {"/play/same.html", "", "text/html; charset=utf-8", "", file("index.html")},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.path) + " with \"" + c.accept + "\"";
    auto res = fetch(c.path, {{"Accept-Encoding", c.accept}});
    ASSERT_TRUE(res) << what;
    EXPECT_EQ(res->status, 200) << what;
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << what;
    EXPECT_EQ(res->get_header_value("Content-Encoding"), c.coding) << what;
    // Expected on unpacked replies too: a cache has to know that another Accept-Encoding could
    // have brought a different body.
    EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding") << what;
    EXPECT_EQ(res->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp") << what;
    if (std::string_view(c.coding) == "gzip") {
      EXPECT_LT(res->body.size(), c.body.size()) << what;
      EXPECT_EQ(gunzip(res->body), c.body) << what;
    } else {
      EXPECT_EQ(res->body, c.body) << what;
    }
  }
}

TEST_P(WebFilesTest, ACachedCopyIsRevalidatedAndReplacedWhenTheFileChanges) {
  start(web_options());
  auto first = fetch("/play/");
  ASSERT_TRUE(first);
  const std::string tag = first->get_header_value("ETag");
  EXPECT_EQ(first->get_header_value("Cache-Control"), "no-cache");
  ASSERT_FALSE(tag.empty());

  // One match in the list is enough, and the weak mark "W/" does not prevent it.
  auto same = fetch("/play/", {{"If-None-Match", "\"other\", W/" + tag}});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->status, 304);
  EXPECT_TRUE(same->body.empty());
  EXPECT_EQ(same->get_header_value("ETag"), tag);
  EXPECT_FALSE(same->has_header("Content-Length"));

  // Another coding is another copy: its tag must differ, or a cache could hand out the wrong one.
  auto packed = fetch("/play/", {{"Accept-Encoding", "gzip"}, {"If-None-Match", tag}});
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->status, 200);
  EXPECT_NE(packed->get_header_value("ETag"), tag);

  // Replaced while the server runs: the old tag must stop matching at once, without a restart.
  write_file(web_ / "index.html", "<p>new build</p>");
  auto changed = fetch("/play/", {{"If-None-Match", tag}});
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_EQ(changed->body, "<p>new build</p>");
  EXPECT_NE(changed->get_header_value("ETag"), tag);
}

TEST_P(WebFilesTest, NothingOutsideTheFolderOrHiddenIsServed) {
  start(web_options());
  // Includes paths that would name a served file if tidied up, such as "/play/./index.html", and a
  // folder without its closing slash. Hidden, outside and missing names get the same reply, so it
  // does not reveal which of them exist.
  for (const char* path : {"/play/.secret", "/play/sub/.git/config", "/play/../outside.txt",
                           "/play/sub/../../outside.txt", "/play/%2e%2e/outside.txt", "/play/..%2foutside.txt",
                           "/play/out.txt", "/play/outdir/secret.txt", "/play/dot.txt", "/play//etc/passwd",
                           "/play/sub", "/play/missing.js", "/play/game.wasm\\..\\x", "/play/./index.html"}) {
    auto res = fetch(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_EQ(res->body, "not found\n") << path;
  }
  // The added slash matters to the page: without it the browser would resolve relative links
  // against "/" and not "/play/".
  auto bare = fetch("/play");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->status, 301);
  EXPECT_EQ(bare->get_header_value("Location"), "/play/");
}

TEST_P(WebFilesTest, WithoutAFolderThereIsNoPageAndTheProbeStays) {
  start();
  auto page = fetch("/play/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 404);
  auto probe = fetch("/");
  ASSERT_TRUE(probe);
  // The probe's text still comes from "/", so leaving out the folder affects only the pages.
  EXPECT_EQ(probe->body, "rcflight-server\n");
}

// The client time bounds each part of a reply, not the whole: a large file reaches a reader
// slower than it, as long as the reader keeps reading.
TEST_P(WebFilesTest, ALargeFileReachesASlowReader) {
  // At a quarter of a microsecond a byte, 16,777,216 bytes take about 4.2 s to read, well beyond
  // the client time of 1 set below.
  const std::string big = random_bytes(16 << 20);
  write_file(web_ / "big.data", big);
  auto o = web_options();
  o.client_timeout = 1;
  start(o);
  auto c = client();
  std::string got;
  auto res = c->Get("/play/big.data", [&](const char* data, std::size_t n) {
    got.append(data, n);
    std::this_thread::sleep_for(std::chrono::microseconds(n / 4));  // about 4 MB a second
    return true;
  });
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(got.size(), big.size());
  // Compared inside EXPECT_TRUE, so a mismatch does not print both 16 MiB strings.
  EXPECT_TRUE(got == big);
}

INSTANTIATE_TEST_SUITE_P(Backends, WebFilesTest, ::testing::Values("sqlite"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rctest
