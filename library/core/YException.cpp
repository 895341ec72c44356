#include "core/YException.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/YFormat.h"
#include "core/YGuard.h"
#include "platform/YPlatformUtf8.h"

// ---- YException ----

YException::YException(const YString& context, const YString& message, int32_t code)
    : Context(context), Message(message), ExceptionCode(code) {}

YException::YException(const YString& context, const YFormat& format, int32_t code)
    : Context(context), Message(format.GetText()), ExceptionCode(code) {}

YException::YException(const YException& other)
    : Context(other.Context), Message(other.Message), ExceptionCode(other.ExceptionCode) {}

YException& YException::operator=(const YException& other) {
  Context = other.Context;
  Message = other.Message;
  ExceptionCode = other.ExceptionCode;
  return *this;
}

YException::~YException() = default;

void ThrowException(const YString& message, int32_t code) { throw YException(YString(), message, code); }

void ThrowException(const YFormat& format, int32_t code) { throw YException(YString(), format, code); }

// ---- the system's error text ----

namespace {

constexpr char NoErrorDescription[] = "No error description available.";

// strerror_r comes in two forms: the GNU one returns the text (which may or may
// not lie in the buffer), the XSI one returns 0 or an error number and always
// writes into the buffer.
[[maybe_unused]] const char* ErrorTextOf(const char* gnuResult, const char*) { return gnuResult; }
[[maybe_unused]] const char* ErrorTextOf(int xsiResult, const char* buffer) {
  return xsiResult == 0 ? buffer : nullptr;
}

// Whether the C library knows the error number at all. glibc's strerror_r
// answers an unknown number with a made-up "Unknown error N" text, which is no
// description of anything.
bool IsKnownErrorNumber(int number) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  return strerrorname_np(number) != nullptr;
#else
  (void)number;
  return true;  // the XSI form reports unknown numbers itself (EINVAL)
#endif
}

}  // namespace

// The last error is errno of the calling thread. "No description" means errno 0
// (nothing failed, or the failing call did not say why: a text "Success" inside
// an error message would mislead) or a number the C library does not know.
// Otherwise the text is the system's own, in the language of the process's
// LC_MESSAGES and without a line end (the C library gives none). errno is left
// as it was, so a caller may still read it.
void GetLastErrorText(YString& result) {
  const int number = errno;
  const char* text = nullptr;
  char buffer[256] = {};
  if (number != 0 && IsKnownErrorNumber(number)) text = ErrorTextOf(strerror_r(number, buffer, sizeof buffer), buffer);
  if (text == nullptr || text[0] == 0) {
    result = YString(NoErrorDescription);
  } else {
    const std::u16string wide = PlatformFromUtf8(text);
    result = YString::FromUtf16(wide.data(), int32_t(wide.size()));
  }
  errno = number;
}

// ---- diagnostic sink ----

namespace {
std::atomic<YSystemExceptionSink> SystemExceptionSink{nullptr};
}

YSystemExceptionSink SetSystemExceptionSink(YSystemExceptionSink sink) { return SystemExceptionSink.exchange(sink); }

// This product keeps no diagnostic log: the report is dropped unless a test has
// installed a sink to look at it.
void ReportSystemException(const YString& text) {
  if (YSystemExceptionSink sink = SystemExceptionSink.load()) sink(text);
}

void ReportGuardedException(const char* operationName) noexcept {
  try {
    YFormat format = YFormat::FromLiteral("SYSTEM EXCEPTION! {0}");
    if (operationName != nullptr) format << YTextView(operationName, int32_t(std::strlen(operationName)));
    const YString text(format.GetText());
    ReportSystemException(text);
  } catch (...) {
    // The report is best effort; nothing may leave a guard.
  }
}
