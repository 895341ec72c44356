// Fuzz entry for the HTTP reply parser: any bytes go, as a server's reply,
// through YHTTPStream::ReadReply over a memory stream in place of the
// connection. Parsing may fail with a YException, nothing else: no crash, no
// read beyond the input, no endless loop. A reply that parsed must describe
// itself consistently: no more header records than lines, a content length of
// 0 or more, and every header found again by its name.
//
// Built two ways: with libFuzzer (tools/fuzz.sh, clang) and, for CI, into a
// driver that feeds every file of the seed corpus to the same entry.

#include <cstdint>
#include <cstdlib>

#include "core/YException.h"
#include "net/YHTTPStream.h"
#include "system/YMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YMemoryStream source;
  source.Attach(static_cast<const void*>(data), int64_t(size));
  YHTTPStream http;
  bool parsed = false;
  try {
    http.ReadReply(source);
    parsed = true;
  } catch (const YException&) {
  }
  if (source.GetPosition() > int64_t(size)) std::abort();
  if (http.GetContentLength() < 0) std::abort();
  // Every header record took a line of its own after the status line.
  int64_t lineEnds = 0;
  for (size_t i = 0; i < size; ++i) lineEnds += data[i] == '\n' || data[i] == 0;
  if (http.GetReplyHeaders().GetCount() > lineEnds) std::abort();
  if (!parsed) return 0;
  const YAttributeArray& headers = http.GetReplyHeaders();
  for (int32_t i = 0; i < headers.GetCount(); ++i) {
    const YString name = YString::FromView(headers.GetName(i).GetName().View());
    const int32_t found = headers.FindSorted(name);
    if (found < 0 || found > i) std::abort();
    (void)http.GetHeader(name);
  }
  return 0;
}
