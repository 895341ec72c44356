#pragma once
// YHTTPStream: an HTTP/1.0 client exchange on its own TCP connection.
//
//   YHTTPStream http;
//   YAttributeArray fields;
//   fields.Add(YString("name"), YString("value"));
//   http.Open(host, path, &fields, 80);   // connects, prepares a form POST
//   if (http.SendRequest(5)) ...          // sends it, reads status and header
//   ... then read the body with Read, ReadLine or CopyTo until the end ...
//
// Every request carries "Connection: Close", so the end of the connection is
// the end of the body; the body is passed on as it arrives (no chunked
// decoding, no decompression, no encryption). Request lines end in a single
// line feed. The reply's lines may end in CR LF or LF.
//
// Redirects (status 300 to 399) are followed while the count allows, to
// "http://" locations and to locations on the same server (an absolute path,
// or a path relative to the current one). A POST is sent again only to the
// same host and port; a redirect elsewhere, or to any other scheme, is not
// followed and SendRequest answers false with the redirect reply in place.
//
// Text that goes into the request unencoded (the host, the names and values
// of extra request headers) must not hold CR, LF or a zero character: such
// text raises "HTTP request text must not contain line breaks or zero
// characters." (code 513). Paths and form names and values are encoded.
//
// HTTP errors are YExceptions with an empty context and code 513; name
// resolution, connect and send errors come from the socket stream (code 512).

#include <cstdint>

#include "core/YString.h"
#include "net/YAttributeArray.h"
#include "net/YSocketStream.h"
#include "system/YMemoryStream.h"

class YHTTPStream : public YSocketStream {
 public:
  // Request methods; SendRequest sends nothing for any other value.
  enum Method : int32_t { MethodGet = 0, MethodPost = 1 };

  // No connection, method GET, status code -1.
  YHTTPStream() = default;
  // Request text still waiting is dropped; the socket is closed.
  ~YHTTPStream() override;

  // Connects to the host and prepares a POST of the form fields (may be
  // null: an empty body). A scheme in front of the host ("http://h") is
  // dropped; a text that begins with "//" is kept whole.
  void Open(const YString& host, const YString& path, const YAttributeArray* formFields, uint16_t port);
  // Sends the request and reads the reply's status line and header, following
  // redirects while redirectsLeft is above 0. True when the last reply's status
  // lies in 200 to 299; a status outside is no error.
  bool SendRequest(int32_t redirectsLeft);
  // Reads a reply's status line and header lines from source (SendRequest
  // reads them from the connection itself) and leaves what follows unread. The
  // reply headers of an earlier reply are dropped first. Raises the reply
  // errors; true for a status in 200 to 299.
  bool ReadReply(YStream& source);

  // The value of a reply header (the first of several of the same name);
  // "Requested HTTP header not found." when there is none.
  YString GetHeader(const YString& name) const;
  // The reply's content length (0 without one, and for a negative one).
  int64_t GetSize() override { return ContentLength; }
  // Called once for every reply header line; appends it to the reply headers.
  virtual void AddReplyHeader(const YString& name, const YString& value);

  // Host, path ("/" when none) and port (80 when none or 0) of a URL; a
  // scheme in front is dropped.
  static void SplitURL(const YString& url, YString& host, YString& path, uint16_t& port);
  // Every character but A-Z, a-z and 0-9 as "%" and two upper-case hex digits:
  // U+0000 to U+00FF as their one byte, higher characters as the bytes of
  // their UTF-8 form.
  static YString EncodeFormValue(const YString& text);
  // Characters U+0000 to U+0020 and U+0080 to U+00FF as "%" and two hex
  // digits of their one byte, higher characters as their UTF-8 bytes; all
  // others ("/", "?", "%", "#" among them) stay.
  static YString EncodePath(const YString& text);

  void SetMethod(int32_t method) { RequestMethod = method; }
  int32_t GetMethod() const { return RequestMethod; }
  // Sent after "?" with GET only, as it stands.
  void SetQuery(const YString& query) { Query = query; }
  // Extra request header lines, sent in array order.
  YAttributeArray& GetRequestHeaders() { return RequestHeaders; }

  const YString& GetHost() const { return Host; }
  const YString& GetPath() const { return Path; }
  uint16_t GetPort() const { return Port; }
  // The prepared form body.
  YMemoryStream& GetBody() { return Body; }
  int32_t GetStatusCode() const { return StatusCode; }
  const YString& GetStatusLine() const { return StatusLine; }
  int64_t GetContentLength() const { return ContentLength; }
  const YAttributeArray& GetReplyHeaders() const { return ReplyHeaders; }

 private:
  // Writes the request line, the header lines and the body.
  void WriteRequest();
  // Connects to the host and port fields.
  void Reconnect();
  // The next request of a redirect reply; false when it is not followed.
  bool PrepareRedirect();

  YAttributeArray RequestHeaders;
  YAttributeArray ReplyHeaders;
  YString Host;
  YString Path;
  YString Query;
  uint16_t Port = 0;
  YMemoryStream Body;
  int64_t ContentLength = 0;
  int32_t StatusCode = -1;
  YString StatusLine;
  int32_t RequestMethod = MethodGet;
};
