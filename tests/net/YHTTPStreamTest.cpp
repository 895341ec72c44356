#include "net/YHTTPStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TestData.h"
#include "net/HashTestSupport.h"
#include "net/NetTestSupport.h"
#include "platform/YPlatformUtf8.h"
#include "system/YFileStream.h"

namespace yhttpstream_test {

using HashTest::ExpectRaise;
using NetTest::LoopbackPeer;

namespace {

std::string Utf8(const YString& text) { return GetSystemPath(text); }

YString FromUtf8(const std::string& text) {
  const std::u16string wide = PlatformFromUtf8(text);
  return YString::FromUtf16(wide.data(), int32_t(wide.size()));
}

// Everything that is left in a stream, read until it reports the end.
std::string ReadRest(YStream& stream) {
  std::string rest;
  char piece[256];
  for (;;) {
    const int64_t got = stream.Read(piece, sizeof(piece));
    if (got <= 0) return rest;
    rest.append(piece, size_t(got));
  }
}

// ---- replies ----

struct ReplyCase {
  const char* Name;
  std::string Bytes;
  const char* Error;  // the message raised, or null
  bool Result;
  int32_t StatusCode;
  const char* StatusLine;
  int64_t ContentLength;
  std::vector<std::pair<const char*, const char*>> Headers;  // looked up by GetHeader
  int32_t HeaderCount;
  const char* Rest;  // what the reply leaves unread
};

const ReplyCase ReplyCases[] = {
    {"StatusAndBody", "HTTP/1.0 200 OK\n\nabc", nullptr, true, 200, "HTTP/1.0 200 OK", 0, {}, 0, "abc"},
    {"CrLfLines",
     "HTTP/1.0 200 OK\r\nServer: T\r\n\r\nabc",
     nullptr,
     true,
     200,
     "HTTP/1.0 200 OK",
     0,
     {{"server", "T"}},
     1,
     "abc"},
    {"LfLines",
     "HTTP/1.0 200 OK\nServer: T\n\nabc",
     nullptr,
     true,
     200,
     "HTTP/1.0 200 OK",
     0,
     {{"server", "T"}},
     1,
     "abc"},
    {"ContentLengthAnyCaseAndBlanks",
     "HTTP/1.1 204 No Content \r\ncontent-LENGTH:   1234  \r\n\r\n",
     nullptr,
     true,
     204,
     "HTTP/1.1 204 No Content",
     1234,
     {{"Content-Length", "1234"}},
     1,
     ""},
    {"LaterContentLengthWins",
     "HTTP/1.0 200 OK\nContent-Length: 5\nContent-Length: 7\n\n",
     nullptr,
     true,
     200,
     "HTTP/1.0 200 OK",
     7,
     {{"content-length", "5"}},
     2,
     ""},
    {"NegativeContentLengthIsZero",
     "HTTP/1.0 200 OK\nContent-Length: -5\n\n",
     nullptr,
     true,
     200,
     "HTTP/1.0 200 OK",
     0,
     {},
     1,
     ""},
    {"NoContentLengthWhateverTheBody",
     "HTTP/1.0 200 OK\n\n0123456789",
     nullptr,
     true,
     200,
     "HTTP/1.0 200 OK",
     0,
     {},
     0,
     "0123456789"},
    {"RedirectIsNoSuccess",
     "HTTP/1.1 302 Found\nLocation: x://h:81/p\n\n",
     nullptr,
     false,
     302,
     "HTTP/1.1 302 Found",
     0,
     {{"LOCATION", "x://h:81/p"}},
     1,
     ""},
    {"ValueKeepsLaterColons",
     "HTTP/1.0 200 OK\nX-Time: 12:30:01\n\n",
     nullptr,
     true,
     200,
     "HTTP/1.0 200 OK",
     0,
     {{"x-time", "12:30:01"}},
     1,
     ""},
    {"EmptyName",
     "HTTP/1.0 200 OK\n: nameless\n\n",
     nullptr,
     true,
     200,
     "HTTP/1.0 200 OK",
     0,
     {{"", "nameless"}},
     1,
     ""},
    {"StatusFromThreeCharacters", "HTTP/1.0 2000 Odd\n\n", nullptr, true, 200, "HTTP/1.0 2000 Odd", 0, {}, 0, ""},
    {"StatusWithoutDigits", "HTTP/1.0 OK\n\n", nullptr, false, 0, "HTTP/1.0 OK", 0, {}, 0, ""},
    {"ZeroByteEndsALine",
     std::string("HTTP/1.0 200 OK\0\0rest", 21),
     nullptr,
     true,
     200,
     "HTTP/1.0 200 OK",
     0,
     {},
     0,
     "rest"},
    {"Empty", "", "Invalid HTTP reply header.", false, -1, "", 0, {}, 0, ""},
    {"StatusLineWithoutSpace", "HTTP/1.0-200\n\n", "Invalid HTTP reply header line.", false, -1, "", 0, {}, 0, "\n"},
    {"LineWithoutColon",
     "HTTP/1.0 200 OK\nServer Test\n\n",
     "YHTTPStream invalid HTTP reply header line.",
     false,
     200,
     "HTTP/1.0 200 OK",
     0,
     {},
     0,
     "\n"},
    {"EndInsideTheHeader",
     "HTTP/1.0 200 OK\nServer: x\n",
     "YHTTPStream reading HTTP reply header.",
     false,
     200,
     "HTTP/1.0 200 OK",
     0,
     {},
     1,
     ""},
};

class ReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyTest, ParsesStatusAndHeader) {
  const ReplyCase& c = GetParam();
  YMemoryStream source;
  source.Attach(static_cast<const void*>(c.Bytes.data()), int64_t(c.Bytes.size()));
  YHTTPStream http;
  if (c.Error) {
    ExpectRaise([&] { http.ReadReply(source); }, c.Error, 513);
  } else {
    EXPECT_EQ(http.ReadReply(source), c.Result);
  }
  EXPECT_EQ(http.GetStatusCode(), c.StatusCode);
  EXPECT_EQ(Utf8(http.GetStatusLine()), c.StatusLine);
  EXPECT_EQ(http.GetContentLength(), c.ContentLength);
  EXPECT_EQ(http.GetSize(), c.ContentLength);
  EXPECT_EQ(http.GetReplyHeaders().GetCount(), c.HeaderCount);
  for (const auto& [name, value] : c.Headers) EXPECT_EQ(Utf8(http.GetHeader(YString::FromCString(name))), value);
  // The header is read byte by byte: nothing after it is taken.
  EXPECT_EQ(ReadRest(source), c.Rest);
}

INSTANTIATE_TEST_SUITE_P(YHTTPStream, ReplyTest, testing::ValuesIn(ReplyCases),
                         [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.Name); });

TEST(YHTTPStream, EachReplyStartsWithoutTheHeadersOfTheLast) {
  const std::string first = "HTTP/1.0 302 Found\nLocation: /next\nServer: A\n\n";
  const std::string second = "HTTP/1.0 200 OK\nServer: B\n\n";
  YHTTPStream http;
  for (const std::string* reply : {&first, &second}) {
    YMemoryStream source;
    source.Attach(static_cast<const void*>(reply->data()), int64_t(reply->size()));
    http.ReadReply(source);
  }
  EXPECT_EQ(http.GetReplyHeaders().GetCount(), 1);
  EXPECT_EQ(Utf8(http.GetHeader(YString("Server"))), "B");
  ExpectRaise([&] { http.GetHeader(YString("Location")); }, "Requested HTTP header not found.", 513);
}

TEST(YHTTPStream, GetHeaderAnswersTheFirstOfEqualNames) {
  const std::string reply = "HTTP/1.0 200 OK\nSet-Cookie: a=1\nServer: S\nset-cookie: b=2\n\n";
  YMemoryStream source;
  source.Attach(static_cast<const void*>(reply.data()), int64_t(reply.size()));
  YHTTPStream http;
  http.ReadReply(source);
  EXPECT_EQ(Utf8(http.GetHeader(YString("SET-COOKIE"))), "a=1");
}

// A reply header record is handed to the overridable hook, once per line.
TEST(YHTTPStream, AddReplyHeaderSeesEveryLine) {
  class Recorder : public YHTTPStream {
   public:
    void AddReplyHeader(const YString& name, const YString& value) override {
      Lines.push_back(Utf8(name) + "=" + Utf8(value));
      YHTTPStream::AddReplyHeader(name, value);
    }
    std::vector<std::string> Lines;
  };
  const std::string reply = "HTTP/1.0 200 OK\nB: 2\nA: 1\nB: 3\n\n";
  YMemoryStream source;
  source.Attach(static_cast<const void*>(reply.data()), int64_t(reply.size()));
  Recorder http;
  http.ReadReply(source);
  EXPECT_EQ(http.Lines, (std::vector<std::string>{"B=2", "A=1", "B=3"}));
}

// ---- encodings and URLs ----

TEST(YHTTPStream, EncodesFormValuesAndPaths) {
  const struct {
    const char* Text;  // UTF-8
    const char* FormValue;
    const char* Path;
  } cases[] = {
      {"A-z_9", "A%2Dz%5F9", "A-z_9"},
      {"x y", "x%20y", "x%20y"},
      {"1&2", "1%262", "1&2"},
      {"/a b/\xC3\xBC", "%2Fa%20b%2F%FC", "/a%20b/%FC"},
      {"/?=%#~", "%2F%3F%3D%25%23%7E", "/?=%#~"},
      {"\xC3\xA9", "%E9", "%E9"},
      {"\x01\x7F", "%01%7F", "%01\x7F"},
      // Above U+00FF: the bytes of the UTF-8 form.
      {"\xE2\x82\xAC", "%E2%82%AC", "%E2%82%AC"},
      {"a\xF0\x9F\x98\x80", "a%F0%9F%98%80", "a%F0%9F%98%80"},
      {"\xC4\x81", "%C4%81", "%C4%81"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Utf8(YHTTPStream::EncodeFormValue(FromUtf8(c.Text))), c.FormValue);
    EXPECT_EQ(Utf8(YHTTPStream::EncodePath(FromUtf8(c.Text))), c.Path);
  }
  // An unpaired surrogate stands for U+FFFD.
  const char16_t lone[] = {u'a', char16_t(0xD800), u'b'};
  EXPECT_EQ(Utf8(YHTTPStream::EncodeFormValue(YString::FromUtf16(lone, 3))), "a%EF%BF%BDb");
}

TEST(YHTTPStream, SplitURLFindsHostPathAndPort) {
  const struct {
    const char* Url;
    const char* Host;
    const char* Path;
    uint16_t Port;
  } cases[] = {
      {"x://h:8080/x/y", "h", "/x/y", 8080},
      {"h", "h", "/", 80},
      {"h:0/x", "h", "/x", 80},
      {"HTTP://Example.Test/a:b", "Example.Test", "/a:b", 80},
      {"http://h:65537/", "h", "/", 1},
      {"h:-1", "h", "/", 65535},
      {"h:81x/p", "h", "/p", 81},
      {"http://", "", "/", 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Url);
    YString host;
    YString path;
    uint16_t port = 0;
    YHTTPStream::SplitURL(YString::FromCString(c.Url), host, path, port);
    EXPECT_EQ(Utf8(host), c.Host);
    EXPECT_EQ(Utf8(path), c.Path);
    EXPECT_EQ(port, c.Port);
  }
}

// ---- requests on the wire ----

// Receives one request (header and Content-Length body) and answers it.
std::string ServeOneRequest(int fd, const std::string& reply) {
  const std::string request = NetTest::ReceiveUntil(fd, [](const std::string& bytes) {
    const size_t end = bytes.find("\n\n");
    if (end == std::string::npos) return false;
    const size_t field = bytes.find("Content-Length: ");
    const size_t length = field < end ? size_t(std::stoul(bytes.substr(field + 16))) : 0;
    return bytes.size() >= end + 2 + length;
  });
  NetTest::SendAll(fd, reply);
  return request;
}

std::string ExpectedRequest(const char* file, uint16_t port) {
  std::ifstream in(TestSourcePath(std::string("tests/net/data/") + file), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(text.empty()) << file;
  const size_t at = text.find("@PORT@");
  if (at != std::string::npos) text.replace(at, 6, std::to_string(port));
  return text;
}

struct RequestCase {
  const char* Name;
  const char* Path;
  std::vector<std::pair<const char*, const char*>> Fields;
  bool Get;
  const char* Query;
  std::vector<std::pair<const char*, const char*>> Headers;
  const char* Capture;
};

const RequestCase RequestCases[] = {
    {"PostForm", "/form/send it", {{"a", "x y"}, {"b", "1&2"}}, false, "", {}, "request_post_form.txt"},
    {"PostWithoutFieldsOrPath", "", {}, false, "", {}, "request_post_empty.txt"},
    {"GetWithQueryAndHeaders",
     "/list all",
     {{"ignored", "1"}},
     true,
     "x=1&y=2",
     {{"X-Test", "yes"}, {"Accept", "text/plain"}},
     "request_get_query.txt"},
};

class RequestTest : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestTest, SendsTheCapturedBytes) {
  const RequestCase& c = GetParam();
  NetTest::FakeResolverScope resolver;
  LoopbackPeer peer;
  std::string request;
  peer.Serve([&](int fd) { request = ServeOneRequest(fd, "HTTP/1.0 200 OK\r\n\r\nbody"); });
  YAttributeArray fields;
  for (const auto& [name, value] : c.Fields) fields.Add(YString::FromCString(name), YString::FromCString(value));
  YHTTPStream http;
  http.SetTimeout(NetTest::WatchdogMilliseconds);
  http.Open(YString("127.0.0.1"), YString::FromCString(c.Path), c.Fields.empty() ? nullptr : &fields, peer.GetPort());
  if (c.Get) {
    http.SetMethod(YHTTPStream::MethodGet);
    http.SetQuery(YString::FromCString(c.Query));
  }
  for (const auto& [name, value] : c.Headers)
    http.GetRequestHeaders().Add(YString::FromCString(name), YString::FromCString(value));
  EXPECT_TRUE(http.SendRequest(0));
  EXPECT_EQ(ReadRest(http), "body");
  peer.Join();
  EXPECT_EQ(request, ExpectedRequest(c.Capture, peer.GetPort()));
}

INSTANTIATE_TEST_SUITE_P(YHTTPStream, RequestTest, testing::ValuesIn(RequestCases),
                         [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.Name); });

TEST(YHTTPStream, ReplyBodyStaysInTheConnection) {
  NetTest::FakeResolverScope resolver;
  LoopbackPeer peer;
  peer.Serve([](int fd) { ServeOneRequest(fd, "HTTP/1.0 200 OK\n\nabc"); });
  YHTTPStream http;
  http.SetTimeout(NetTest::WatchdogMilliseconds);
  http.Open(YString("127.0.0.1"), YString("/"), nullptr, peer.GetPort());
  EXPECT_TRUE(http.SendRequest(3));
  EXPECT_EQ(http.GetStatusCode(), 200);
  EXPECT_EQ(http.GetReplyHeaders().GetCount(), 0);
  char buffer[10];
  EXPECT_EQ(http.Read(buffer, 10), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(http.Read(buffer, 10), -1);
}

TEST(YHTTPStream, RedirectWithoutLocationRaisesOnlyWhenFollowing) {
  NetTest::FakeResolverScope resolver;
  for (int32_t redirects : {0, 1}) {
    SCOPED_TRACE(redirects);
    LoopbackPeer peer;
    peer.Serve([](int fd) { ServeOneRequest(fd, "HTTP/1.0 301 Moved\n\n"); });
    YHTTPStream http;
    http.SetTimeout(NetTest::WatchdogMilliseconds);
    http.Open(YString("127.0.0.1"), YString("/"), nullptr, peer.GetPort());
    if (redirects == 0) {
      EXPECT_FALSE(http.SendRequest(redirects));
    } else {
      ExpectRaise([&] { http.SendRequest(redirects); }, "Requested HTTP header not found.", 513);
    }
    EXPECT_EQ(http.GetStatusCode(), 301);
  }
}

TEST(YHTTPStream, ConnectionClosedBeforeTheReplyRaises) {
  NetTest::FakeResolverScope resolver;
  LoopbackPeer peer;
  peer.Serve([](int fd) { ServeOneRequest(fd, ""); });
  YHTTPStream http;
  http.SetTimeout(NetTest::WatchdogMilliseconds);
  http.Open(YString("127.0.0.1"), YString("/"), nullptr, peer.GetPort());
  ExpectRaise([&] { http.SendRequest(0); }, "Invalid HTTP reply header.", 513);
}

TEST(YHTTPStream, OpenDropsASchemeInFrontOfTheHost) {
  NetTest::FakeResolverScope resolver;
  LoopbackPeer peer;
  YHTTPStream http;
  http.SetTimeout(NetTest::WatchdogMilliseconds);
  http.Open(YString("x://alpha.test"), YString("/"), nullptr, peer.GetPort());
  EXPECT_EQ(Utf8(http.GetHost()), "alpha.test");
  EXPECT_EQ(http.GetRemoteAddress().GetAddress(), NetTest::Loopback());
  // A text that begins with "//" is a name as it stands.
  YHTTPStream other;
  ExpectRaise([&] { other.Open(YString("//alpha.test"), YString("/"), nullptr, peer.GetPort()); },
              "Could not resolve network name \"//alpha.test\".", 512);
}

TEST(YHTTPStream, FormNamesAndValuesAreEncoded) {
  NetTest::FakeResolverScope resolver;
  LoopbackPeer peer;
  YAttributeArray fields;
  fields.Add(YString("a=b&c"), YString("1"));
  fields.Add(YString("n\nX-Injected: 1"), YString("v\r\n"));
  fields.Add(YString("count"), YVariant(int32_t(42)));
  YHTTPStream http;
  http.SetTimeout(NetTest::WatchdogMilliseconds);
  http.Open(YString("127.0.0.1"), YString("/"), &fields, peer.GetPort());
  YMemoryStream& body = http.GetBody();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.GetData()), size_t(body.GetSize())),
            "a%3Db%26c=1&n%0AX%2DInjected%3A%201=v%0D%0A&count=42");
}

// Text that would go out unencoded may not break a line.
TEST(YHTTPStream, LineBreaksInRequestTextAreRefused) {
  NetTest::FakeResolverScope resolver;
  const char16_t withZero[] = {u'a', 0, u'b'};
  const struct {
    const char* Name;
    std::function<void(YHTTPStream&)> Spoil;  // after a clean Open
  } cases[] = {
      {"HeaderNameLf", [](YHTTPStream& h) { h.GetRequestHeaders().Add(YString("X\nY"), YString("v")); }},
      {"HeaderValueCrLf",
       [](YHTTPStream& h) { h.GetRequestHeaders().Add(YString("X"), YString("v\r\nInjected: 1")); }},
      {"HeaderValueZero",
       [&](YHTTPStream& h) { h.GetRequestHeaders().Add(YString("X"), YString::FromUtf16(withZero, 3)); }},
      {"QueryLf",
       [](YHTTPStream& h) {
         h.SetMethod(YHTTPStream::MethodGet);
         h.SetQuery(YString("a=1\n\nGET /other"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LoopbackPeer peer;
    std::string received;
    peer.Serve([&](int fd) { received = NetTest::ReceiveAll(fd); });
    {
      YHTTPStream http;
      http.SetTimeout(NetTest::WatchdogMilliseconds);
      http.Open(YString("127.0.0.1"), YString("/"), nullptr, peer.GetPort());
      c.Spoil(http);
      ExpectRaise([&] { http.SendRequest(0); }, "HTTP request text must not contain line breaks or zero characters.",
                  513);
    }
    peer.Join();
    EXPECT_EQ(received, "");  // nothing went out
  }
  // The host is checked before anything connects.
  YHTTPStream http;
  ExpectRaise([&] { http.Open(YString("127.0.0.1\r\nX-Injected: 1"), YString("/"), nullptr, 80); },
              "HTTP request text must not contain line breaks or zero characters.", 513);
  EXPECT_FALSE(http.HasSocket());
}

TEST(YHTTPStream, UnknownMethodSendsNothing) {
  NetTest::FakeResolverScope resolver;
  LoopbackPeer peer;
  std::string received;
  peer.Serve([&](int fd) { received = NetTest::ReceiveAll(fd); });
  {
    YHTTPStream http;
    http.SetTimeout(NetTest::WatchdogMilliseconds);
    http.Open(YString("127.0.0.1"), YString("/"), nullptr, peer.GetPort());
    http.SetMethod(7);
    EXPECT_FALSE(http.SendRequest(0));
  }
  peer.Join();
  EXPECT_EQ(received, "");
}

}  // namespace

}  // namespace yhttpstream_test
