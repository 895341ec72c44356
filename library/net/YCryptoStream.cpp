#include "net/YCryptoStream.h"

#include "core/YException.h"

YCryptoStream::~YCryptoStream() = default;

void YCryptoStream::SetKeyLength(int32_t) {
  ThrowException(YString("Service \"set crypto key length\" is not implemented."), YException::NotImplemented);
}

void YCryptoStream::SetKeyText(const YString&) {
  ThrowException(YString("Service \"set crypto-stream key in text form\" is not implemented."),
                 YException::NotImplemented);
}

void YCryptoStream::RaiseNoKey() { ThrowException(YString("Cipher key has not been set."), YException::General); }
