#include "net/YHTTPStream.h"

#include <string>

#include "core/YCodec.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YNumberText.h"
#include "core/YStringCompare.h"
#include "platform/YPlatformUtf8.h"
#include "system/YTextReader.h"
#include "system/YTextWriter.h"

namespace {

// The request header goes out through a buffer of this size; the reply is
// read one byte per receive call, so no byte of the body is taken with it.
constexpr int64_t RequestBufferSize = 1024;
constexpr int64_t ReplyBufferSize = 1;

const YCodec& Utf8Codec() {
  static const YCodec* const codec = YCodec::Find(YString("utf-8"));
  return *codec;
}

[[noreturn]] void RaiseHttp(const char* message) { ThrowException(YString::FromCString(message), YException::Http); }

// Text that goes into the request as it stands: a line break would end its
// line and start one of the sender's choosing.
void CheckRequestText(YTextView text) {
  for (int32_t i = 0; i < text.Length; ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n' || c == 0)
      RaiseHttp("HTTP request text must not contain line breaks or zero characters.");
  }
}

void AppendEscape(YString& out, unsigned byte) {
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  const char16_t escape[3] = {u'%', char16_t(HexDigits[(byte >> 4) & 15]), char16_t(HexDigits[byte & 15])};
  out.Append(YTextView(escape, 3));
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters U+0000 to U+00FF stay as they are when keep says so and are
// escaped as their one byte otherwise; higher characters are escaped as the
// bytes of their UTF-8 form (an unpaired surrogate as U+FFFD).
template <typename Keep>
YString EncodeText(const YString& text, Keep keep) {
  const YTextView view = text.View();
  YString out;
  for (int32_t i = 0; i < view.Length;) {
    const char16_t c = view[i];
    if (c <= 0xFF) {
      if (keep(c)) {
        out.Append(c);
      } else {
        AppendEscape(out, c);
      }
      ++i;
      continue;
    }
    // Only UTF-16 text holds characters above U+00FF.
    const int32_t units = IsHighSurrogate(c) && i + 1 < view.Length && IsLowSurrogate(view[i + 1]) ? 2 : 1;
    for (const char byte : PlatformToUtf8(view.WideChars() + i, units))
      AppendEscape(out, static_cast<unsigned char>(byte));
    i += units;
  }
  return out;
}

bool SameHostName(const YString& a, const YString& b) {
  if (a.GetLength() != b.GetLength()) return false;
  return a.IsEmpty() || a.FindNoCase(b) == 0;
}

// The path a redirect location names on the same server: a location that
// begins with "/" is the whole path; any other one replaces the last segment
// of the current path.
YString ResolveLocation(const YString& current, const YString& location) {
  if (location[0] == u'/') return location;
  int32_t cut = current.FindLastNoCase("\\", current.GetLength());
  if (cut < 0) cut = current.FindLastNoCase("/", current.GetLength());
  YString path = cut > 0 ? current.Mid(0, cut) : YString();
  path.Append(u'/');
  path.Append(location);
  return path;
}

YString Trimmed(YString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

}  // namespace

YHTTPStream::~YHTTPStream() = default;

void YHTTPStream::Open(const YString& host, const YString& path, const YAttributeArray* formFields, uint16_t port) {
  RequestMethod = MethodPost;
  StatusCode = -1;
  Host = host;
  const int32_t slashes = Host.FindNoCase("//");
  if (slashes > 0) Host.Delete(0, slashes + 2);
  CheckRequestText(Host);
  Path = path;
  Port = port;
  Reconnect();

  Body.Clear();
  if (formFields == nullptr) return;
  YTextWriter writer(Body, Utf8Codec(), RequestBufferSize);
  for (int32_t i = 0; i < formFields->GetCount(); ++i) {
    if (i > 0) writer.WriteText(YString("&"));
    writer.WriteText(EncodeFormValue(YString::FromView(formFields->GetName(i).GetName().View())));
    writer.WriteText(YString("="));
    writer.WriteText(EncodeFormValue(formFields->GetValue(i).ToString()));
  }
  writer.Close();
}

void YHTTPStream::Reconnect() {
  CreateSocket();
  ConnectTo(Host, Port);
}

void YHTTPStream::WriteRequest() {
  CheckRequestText(Host);
  CheckRequestText(Query);
  for (int32_t i = 0; i < RequestHeaders.GetCount(); ++i) {
    CheckRequestText(RequestHeaders.GetName(i).GetName().View());
    CheckRequestText(RequestHeaders.GetValue(i).ToString());
  }

  YTextWriter writer(*this, Utf8Codec(), RequestBufferSize);
  if (RequestMethod == MethodPost) {
    writer.WriteText((YFormat::FromLiteral("POST {0} HTTP/1.0\n") << EncodePath(Path)).GetText());
    writer.WriteText(YString("Content-Type: application/x-www-form-urlencoded\n"));
    writer.WriteText((YFormat::FromLiteral("Content-Length: {0}\n") << Body.GetSize()).GetText());
  } else {
    YString target = EncodePath(Path);
    if (!Query.IsEmpty()) {
      target.Append(u'?');
      target.Append(Query);
    }
    writer.WriteText((YFormat::FromLiteral("GET {0} HTTP/1.0\n") << target).GetText());
  }
  writer.WriteText((YFormat::FromLiteral("Host: {0}:{1}\n") << Host << Port).GetText());
  writer.WriteText(YString("Connection: Close\n"));
  for (int32_t i = 0; i < RequestHeaders.GetCount(); ++i) {
    writer.WriteText((YFormat::FromLiteral("{0}: {1}\n")
                      << RequestHeaders.GetName(i).GetName().View() << RequestHeaders.GetValue(i).ToString())
                         .GetText());
  }
  writer.WriteText(YString("\n"));
  writer.Close();

  // Only a POST announces a body; after a GET the server would read the
  // form bytes as the start of another request.
  if (RequestMethod == MethodPost && Body.GetSize() > 0) {
    Body.Seek(0, SeekStart);
    CopyTo(Body, *this, INT64_MAX);
  }
}

bool YHTTPStream::SendRequest(int32_t redirectsLeft) {
  for (;;) {
    if (RequestMethod != MethodGet && RequestMethod != MethodPost) return false;
    WriteRequest();
    const bool success = ReadReply(*this);
    if (redirectsLeft <= 0 || StatusCode < 300 || StatusCode > 399) return success;
    if (!PrepareRedirect()) return false;
    --redirectsLeft;
  }
}

bool YHTTPStream::PrepareRedirect() {
  const YString location = GetHeader(YString("Location"));
  YString host = Host;
  YString path;
  uint16_t port = Port;
  if (location.FindNoCase("://") >= 0) {
    // Plain HTTP only: another scheme would go out unencrypted or be
    // misread.
    if (location.FindNoCase("http://") != 0) return false;
    SplitURL(location, host, path, port);
  } else {
    path = ResolveLocation(Path, location);
  }
  // The form body goes only to the server it was meant for.
  if (RequestMethod == MethodPost && !(SameHostName(host, Host) && port == Port)) return false;
  Host = host;
  Path = path;
  Port = port;
  Query = YString();
  Reconnect();
  return true;
}

bool YHTTPStream::ReadReply(YStream& source) {
  ReplyHeaders.Clear(false, false);
  ContentLength = 0;
  StatusCode = -1;
  StatusLine = YString();

  YTextReader reader(source, Utf8Codec(), ReplyBufferSize);
  YString line;
  if (!reader.ReadLine(line)) RaiseHttp("Invalid HTTP reply header.");
  const int32_t space = line.FindNoCase(" ");
  if (space < 0) RaiseHttp("Invalid HTTP reply header line.");
  StatusCode = ReadInteger<int32_t>(line.Mid(space + 1, 3).View());
  StatusLine = Trimmed(line);

  for (;;) {
    if (!reader.ReadLine(line)) RaiseHttp("YHTTPStream reading HTTP reply header.");
    if (line.IsEmpty()) break;
    const int32_t colon = line.FindNoCase(":");
    if (colon < 0) RaiseHttp("YHTTPStream invalid HTTP reply header line.");
    const YString name = Trimmed(line.Mid(0, colon));
    const YString value = Trimmed(line.Mid(colon + 1, line.GetLength() - colon - 1));
    AddReplyHeader(name, value);
    if (CompareNoCase(name.View(), "Content-length") == 0) {
      const int64_t length = ReadInteger<int64_t>(value.View());
      ContentLength = length > 0 ? length : 0;
    }
  }
  ReplyHeaders.Sort();
  return StatusCode >= 200 && StatusCode <= 299;
}

void YHTTPStream::AddReplyHeader(const YString& name, const YString& value) {
  ReplyHeaders.Add(name, YVariant(value));
}

YString YHTTPStream::GetHeader(const YString& name) const {
  const int32_t index = ReplyHeaders.FindSorted(name);
  if (index < 0) RaiseHttp("Requested HTTP header not found.");
  return ReplyHeaders.GetValue(index).ToString();
}

void YHTTPStream::SplitURL(const YString& url, YString& host, YString& path, uint16_t& port) {
  YString rest = url;
  const int32_t scheme = rest.FindNoCase("://");
  if (scheme >= 0) rest.Delete(0, scheme + 3);
  const int32_t slash = rest.FindNoCase("/");
  if (slash >= 0) {
    host = rest.Mid(0, slash);
    path = rest.Mid(slash, rest.GetLength() - slash);
  } else {
    host = rest;
    path = YString("/");
  }
  port = 80;
  const int32_t colon = host.FindNoCase(":");
  if (colon < 0) return;
  // The integer reading wraps in 16 bits: the number modulo 65536.
  const uint16_t number = ReadInteger<uint16_t>(host.Mid(colon + 1, host.GetLength() - colon - 1).View());
  if (number != 0) port = number;
  host = host.Mid(0, colon);
}

YString YHTTPStream::EncodeFormValue(const YString& text) {
  return EncodeText(text, [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
  });
}

YString YHTTPStream::EncodePath(const YString& text) {
  // The byte read as a signed number: 0 to 32 and 128 to 255 are escaped.
  return EncodeText(text, [](char16_t c) { return c > 32 && c < 128; });
}
