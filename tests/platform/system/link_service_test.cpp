// The link service hands on only plain absolute http and https addresses; everything else is
// refused with one error line and nothing is opened.
#include "platform/system/link_service.hpp"

#include <gtest/gtest.h>

#include "platform/system/log.hpp"
#include "platform/system/printable.hpp"

namespace rc {
namespace {

using namespace std::string_literals;

TEST(LinkService, HostileLinksAreRefusedWithOneErrorLineEach) {
  const std::string hostile[] = {
      "",
      "file:///etc/passwd",
      "FILE:///etc/shadow",
      "file://localhost/home/user/.ssh/id_rsa",
      "javascript:alert(1)",
      "JavaScript:alert(document.cookie)",
      "data:text/html,<script>alert(1)</script>",
      "data:text/html;base64,PHNjcmlwdD4=",
      "intent://scan/#Intent;scheme=zxing;end",
      "smb://attacker.example/share",
      "\\\\attacker.example\\share",
      "ftp://example.com/file",
      "mailto:someone@example.com",
      "tel:+123456789",
      "sms:+123456789",
      "vbscript:msgbox",
      "ssh://example.com",
      "steam://run/1",
      "ms-settings:privacy",
      "x-scheme-handler/http:foo",
      "about:blank",
      "chrome://settings",
      "jar:http://example.com/a.jar!/",
      "http:/example.com",
      "http:example.com",
      "https:",
      "https://",
      "http:///etc/passwd",
      "https://:443/",
      "https://user@/path",
      "//example.com/path",
      "example.com",
      "www.example.com/page",
      "/usr/bin/xterm",
      "./run.sh",
      "-",
      "--help",
      "-e https://example.com",
      "--new-window=https://example.com",
      "-https://example.com",
      " https://example.com",
      "https://example.com ",
      "https://exa mple.com",
      "https://example.com/a b",
      "https://example.com/\tx",
      "https://example.com/\nfile:///etc/passwd",
      "https://example.com/\r\nSet-Cookie: a=b",
      "https://example.com/\x7f",
      "https://example.com/\x1b[31m",
      "https://example.com/"s + '\0' + "file:///etc/passwd",
      "\0https://example.com"s,
      "https://example.com/\xc2\xa0",      // a no-break space
      "https://example.com/\xe2\x80\xae",  // a right-to-left override
      "https://exa\xd0\xbcple.com/",       // a look-alike letter
      "https://example.com/" + std::string(2048, 'a'),
      "https://" + std::string(5000, 'a') + ".example.com/",
      "javascript://example.com/%0aalert(1)",
      "httpx://example.com",
      "https//example.com",
      "https://user:pass@evil.example/",
      "https://quorel.example@evil.example/",
      "HTTP://u@example.com:8080/",
      "https://:@example.com/",
  };
  ASSERT_GE(std::size(hostile), 50u);
  Log log;
  log.set_console(false);
  RecordingLinkService links(log);
  for (const std::string& url : hostile) {
    log.clear();
    EXPECT_FALSE(links.open(url)) << url;
    ASSERT_EQ(log.entries().size(), 1u) << url;
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error) << url;
    EXPECT_TRUE(log.entries()[0].text.starts_with("Link refused, ")) << log.entries()[0].text;
    // The line stays one printable line whatever came in.
    EXPECT_EQ(printable(log.entries()[0].text), log.entries()[0].text) << url;
    EXPECT_LE(log.entries()[0].text.size(), 200u);
  }
  EXPECT_TRUE(links.opened().empty());
}

TEST(LinkService, GoodLinksAreHandedOnUnchanged) {
  const std::string good[] = {
      "https://quorel.example/",
      "http://quorel.example",
      "HTTPS://Quorel.Example/Path?q=1&r=%20x#top",
      "https://example.com:8443/a/b;c?d=e",
      "http://[2001:db8::1]:8080/",
      "https://example.com/" + std::string(2048 - 20, 'a'),
  };
  Log log;
  log.set_console(false);
  RecordingLinkService links(log);
  for (const std::string& url : good) EXPECT_TRUE(links.open(url)) << url;
  EXPECT_EQ(links.opened(), std::vector<std::string>(std::begin(good), std::end(good)));
  for (const LogEntry& e : log.entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;
}

}  // namespace
}  // namespace rc
