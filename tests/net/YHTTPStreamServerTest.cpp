// The HTTP stream against Python's http.server (tests/net/http_test_server.py):
// two servers on 127.0.0.1, each on its own port, stand for two hosts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/YException.h"
#include "net/HttpTestServer.h"
#include "net/NetTestSupport.h"
#include "net/YHTTPStream.h"
#include "platform/YPlatformUtf8.h"
#include "system/YFileStream.h"

namespace {

YString FromUtf8(const std::string& text) {
  const std::u16string wide = PlatformFromUtf8(text);
  return YString::FromUtf16(wide.data(), int32_t(wide.size()));
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

std::string ReadBody(YStream& stream) {
  std::string body;
  char piece[512];
  for (;;) {
    const int64_t got = stream.Read(piece, sizeof(piece));
    if (got <= 0) return body;
    body.append(piece, size_t(got));
  }
}

struct Exchange {
  bool Result = false;
  int32_t Status = 0;
  std::string Host;  // the host field after the exchange
  std::string Body;
};

class HttpServerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(A.GetPort(), 0) << "the Python HTTP server did not start";
    ASSERT_NE(B.GetPort(), 0) << "the Python HTTP server did not start";
  }

  // One exchange with server A; "{A}" and "{B}" in the path stand for the
  // servers' ports.
  Exchange Run(bool post, std::string path, const std::vector<std::pair<std::string, std::string>>& fields,
               int32_t redirects, uint16_t port = 0) {
    for (const auto& [mark, server] : {std::pair{"{A}", &A}, std::pair{"{B}", &B}}) {
      for (size_t at = path.find(mark); at != std::string::npos; at = path.find(mark))
        path.replace(at, 3, std::to_string(server->GetPort()));
    }
    YAttributeArray form;
    for (const auto& [name, value] : fields) form.Add(FromUtf8(name), FromUtf8(value));
    YHTTPStream http;
    http.SetTimeout(NetTest::WatchdogMilliseconds);
    http.Open(YString("127.0.0.1"), FromUtf8(path), fields.empty() ? nullptr : &form, port ? port : A.GetPort());
    if (!post) http.SetMethod(YHTTPStream::MethodGet);
    Exchange exchange;
    exchange.Result = http.SendRequest(redirects);
    exchange.Status = http.GetStatusCode();
    exchange.Host = GetSystemPath(http.GetHost()) + ":" + std::to_string(http.GetPort());
    exchange.Body = ReadBody(http);
    return exchange;
  }

  // The requests server B has served so far.
  std::string LogOfB() { return Run(false, "/log", {}, 0, B.GetPort()).Body; }

  NetTest::FakeResolverScope Resolver;
  NetTest::HttpTestServer A;
  NetTest::HttpTestServer B;
};

// What the echo of the server says it understood: the method, the path
// bytes, the Host line and the form fields' bytes.
std::string EchoOf(const char* method, const std::string& path, uint16_t port,
                   const std::vector<std::pair<std::string, std::string>>& fields = {}) {
  std::string echo = std::string("method ") + method + "\npath " + Hex(path) +
                     "\nhost 127.0.0.1:" + std::to_string(port) + "\n";
  for (const auto& [name, value] : fields) echo += "field " + Hex(name) + " " + Hex(value) + "\n";
  return echo;
}

}  // namespace

TEST_F(HttpServerTest, ServerReadsPathAndFormBackToTheOriginalText) {
  // Characters up to U+00FF travel as their one byte, higher ones as UTF-8;
  // urllib.parse reads both back.
  const Exchange exchange = Run(true, "/\xC3\xBC \xE2\x82\xAC/x",
                                {{"name \xC3\xA9", "x y&z=\xE2\x82\xAC\xF0\x9F\x98\x80"}, {"a", "-_.~+%"}}, 0);
  EXPECT_TRUE(exchange.Result);
  EXPECT_EQ(exchange.Status, 200);
  EXPECT_EQ(exchange.Body, EchoOf("POST", "/\xFC \xE2\x82\xAC/x", A.GetPort(),
                                  {{"name \xE9", "x y&z=\xE2\x82\xAC\xF0\x9F\x98\x80"}, {"a", "-_.~+%"}}));
}

TEST_F(HttpServerTest, RedirectsAreFollowedOnlyWhereSafe) {
  const std::vector<std::pair<std::string, std::string>> form = {{"a", "x y"}};
  const std::vector<std::pair<std::string, std::string>> formBytes = {{"a", "x y"}};
  struct Case {
    const char* Name;
    bool Post;
    const char* Path;
    int32_t Redirects;
    bool Result;
    int32_t Status;
    const char* FinalPath;  // null: the redirect reply is the last one
    bool OnB;               // the final reply comes from server B
    const char* Log;        // what server B has served afterwards
  };
  const Case cases[] = {
      {"RelativeLocationKeepsTheFolder", true, "/dir/redirect?to=next.html", 1, true, 200, "/dir/next.html", false,
       ""},
      {"AbsolutePathLocation", true, "/dir/redirect?to=/top.html", 1, true, 200, "/top.html", false, ""},
      {"HttpLocationOnTheSameServer", true, "/redirect?to=http://127.0.0.1:{A}/again", 1, true, 200, "/again", false,
       ""},
      {"HttpLocationOnAnotherServer", false, "/redirect?to=http://127.0.0.1:{B}/there", 1, true, 200, "/there", true,
       "GET /there\n"},
      {"ChainBackAndForth", false, "/redirect?to=http://127.0.0.1:{B}/redirect?to=http://127.0.0.1:{A}/end", 2, true,
       200, "/end", false, "GET /redirect?to=http://127.0.0.1:{A}/end\n"},
      {"ChainLongerThanAllowed", false, "/redirect?to=http://127.0.0.1:{B}/redirect?to=http://127.0.0.1:{A}/end", 1,
       false, 302, nullptr, true, "GET /redirect?to=http://127.0.0.1:{A}/end\n"},
      {"NoRedirectsAllowed", false, "/redirect?to=/top.html", 0, false, 302, nullptr, false, ""},
      {"HttpsIsNotFollowed", false, "/redirect?to=https://127.0.0.1:{B}/there", 3, false, 302, nullptr, false, ""},
      {"OtherSchemeIsNotFollowed", false, "/redirect?to=ftp://127.0.0.1:{B}/there", 3, false, 302, nullptr, false, ""},
      {"PostToAnotherServerIsStopped", true, "/redirect?to=http://127.0.0.1:{B}/there", 3, false, 302, nullptr, false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string logBefore = LogOfB();
    const Exchange exchange = Run(c.Post, c.Path, c.Post ? form : decltype(form){}, c.Redirects);
    EXPECT_EQ(exchange.Result, c.Result);
    EXPECT_EQ(exchange.Status, c.Status);
    const uint16_t finalPort = c.OnB ? B.GetPort() : A.GetPort();
    EXPECT_EQ(exchange.Host, "127.0.0.1:" + std::to_string(finalPort));
    if (c.FinalPath) {
      // A POST sends its body again, to the same server only.
      EXPECT_EQ(exchange.Body,
                EchoOf(c.Post ? "POST" : "GET", c.FinalPath, finalPort, c.Post ? formBytes : decltype(formBytes){}));
    } else {
      EXPECT_EQ(exchange.Body, "moved\n");
    }
    std::string log = c.Log;
    for (size_t at = log.find("{A}"); at != std::string::npos; at = log.find("{A}"))
      log.replace(at, 3, std::to_string(A.GetPort()));
    const std::string logAfter = LogOfB();
    EXPECT_EQ(logAfter.substr(std::min(logBefore.size(), logAfter.size())), log);
  }
}

TEST_F(HttpServerTest, RedirectWithoutLocationRaises) {
  try {
    Run(false, "/bare-redirect", {}, 1);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(GetSystemPath(e.GetMessage()), "Requested HTTP header not found.");
    EXPECT_EQ(e.GetCode(), 513);
  }
}
