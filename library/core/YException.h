#pragma once
// YException: the framework's one exception type. Raised by value, caught by
// reference; the message is the whole text, the code names the area.

#include "core/YString.h"

class YFormat;

class YException {
 public:
  // Area codes.
  enum Code : int32_t {
    General = 0,
    NotImplemented = 1,
    InvalidArgument = 2,
    StreamData = 256,
    StreamOpen = 257,
    StreamNotInitialized = 258,
    Network = 512,
    Http = 513,
    GraphicsDevice = 768,
  };

  YException(const YString& context, const YString& message, int32_t code);
  YException(const YString& context, const YFormat& format, int32_t code);
  YException(const YException& other);
  YException& operator=(const YException& other);
  virtual ~YException();

  const YString& GetContext() const { return Context; }
  const YString& GetMessage() const { return Message; }
  int32_t GetCode() const { return ExceptionCode; }

 private:
  YString Context;
  YString Message;
  int32_t ExceptionCode;
};

// Raises a YException with an empty context.
[[noreturn]] void ThrowException(const YString& message, int32_t code = YException::General);
[[noreturn]] void ThrowException(const YFormat& format, int32_t code = YException::General);

// The system's text for the calling thread's last error (errno), or "No error
// description available." when there is none. Call it before any other system
// call can change errno.
void GetLastErrorText(YString& result);

// The one diagnostic sink for unexpected exceptions: it receives the finished
// "SYSTEM EXCEPTION! ..." text of a guard. This product drops it.
void ReportSystemException(const YString& text);

// Lets tests see the reports: every report is passed to the sink while one is
// set. Returns the sink it replaces; nullptr restores dropping.
using YSystemExceptionSink = void (*)(const YString& text);
YSystemExceptionSink SetSystemExceptionSink(YSystemExceptionSink sink);
