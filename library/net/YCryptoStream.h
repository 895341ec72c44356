#pragma once
// YCryptoStream: the base of the cipher streams, a YBufferedStream layer over
// an inner stream that the owner provides and keeps. Bytes written are cut
// into plain blocks, enciphered and written to the inner stream; bytes read
// come from the inner stream block by block, deciphered. One object carries
// one message in one direction: write it and call Finish once, or read it.
//
// The cipher streams give confidentiality only: nothing detects a changed,
// cut or reordered stream (no message authentication).
//
// The base adds the key operations. What the boolean flag of GenerateKey,
// WriteKey and ReadKey means belongs to each cipher.

#include <cstdint>

#include "core/YString.h"
#include "system/YBufferedStream.h"

class YCryptoStream : public YBufferedStream {
 public:
  YCryptoStream() = default;
  ~YCryptoStream() override;

  // The key length in bits. The default raises "Service \"set crypto key
  // length\" is not implemented." (code 1).
  virtual void SetKeyLength(int32_t bits);
  // A new random key from the system's strong random source.
  virtual void GenerateKey(bool flag) = 0;
  virtual void WriteKey(YStream& target, bool flag) = 0;
  // A source that ends early raises "Could not read the required data from
  // stream." (code 256) and leaves the key as it was.
  virtual void ReadKey(YStream& source, bool flag) = 0;
  // The key in a textual key format. The default raises "Service \"set
  // crypto-stream key in text form\" is not implemented." (code 1).
  virtual void SetKeyText(const YString& text);

 protected:
  // Raises "Cipher key has not been set." (code 0): a stream used before it
  // has a key, or with a key that cannot encipher.
  [[noreturn]] static void RaiseNoKey();
};
