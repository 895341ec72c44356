#pragma once
// A reading layer over a decompressing stream that hands on at most a limit
// of bytes: a small compressed document cannot make a reader fill the memory
// or spend its time inflating. It never asks the inner stream for more than
// one byte past the limit, so neither the inflation nor any buffer a reader
// fills from it goes further; once past the limit every read raises
// "The compressed document inflates to more than {0} bytes." as a
// YXmlLimitException.
//
//   YZlibStream zlib;
//   zlib.Open(&stream, false, 100);
//   YInflateLimitStream limited(zlib, GetInflateLimit());
//   LoadYbx(node, limited);

#include <algorithm>
#include <cstdint>

#include "core/YFormat.h"
#include "system/YBinaryXml.h"
#include "system/YStream.h"

class YInflateLimitStream final : public YStream {
 public:
  YInflateLimitStream(YStream& inner, int64_t limit) : Inner(inner), Limit(limit) {}

  YStream* GetSubstream() override { return &Inner; }
  int64_t Read(void* buffer, int64_t count) override {
    if (Total > Limit) RaiseTooLarge();
    const int64_t room = Limit - Total + 1;
    const int64_t got = Inner.Read(buffer, std::min(count, room));
    if (got > 0) Total += got;
    if (Total > Limit) RaiseTooLarge();
    return got;
  }
  int64_t GetPosition() override { return Total; }
  bool IsEnd() override { return Total > Limit || Inner.IsEnd(); }

 private:
  [[noreturn]] void RaiseTooLarge() const {
    YFormat message(YString("The compressed document inflates to more than {0} bytes."));
    message << Limit;
    throw YXmlLimitException(message);
  }

  YStream& Inner;
  const int64_t Limit;
  int64_t Total = 0;
};
