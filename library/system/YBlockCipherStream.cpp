#include "system/YBlockCipherStream.h"

#include <memory>

YBlockCipherStream::YBlockCipherStream(YStream* inner, int32_t plainSize, int32_t cipherSize, YBlockMode mode,
                                       int32_t number)
    : YBufferedStream(number), BlockMode(mode) {
  SetInner(inner);
  std::unique_ptr<YCipherBlockMode> blockMode;
  if (mode == YBlockMode::Chained)
    blockMode = std::make_unique<YChainedBlockMode>();
  else
    blockMode = std::make_unique<YZeroPadBlockMode>();
  Prepare(plainSize, cipherSize, std::move(blockMode));
}

YBlockCipherStream::~YBlockCipherStream() = default;
