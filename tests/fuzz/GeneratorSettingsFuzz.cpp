// Fuzz entry for the signal generator's settings document: any bytes that
// load as a document are read by YSignalGenerator::Store from its root
// element. Reading may fail with a YException, nothing else: no crash, no
// hang, no read outside the input, no large allocation (the embedded custom
// sample decodes at most one table and a frame). A generator that loaded
// must write its settings and read them back.
//
// Built into a driver that feeds every file of the seed corpus to the entry
// (the CTest test fuzz_generator_settings_corpus); a clang build of the tree
// also makes the libFuzzer program.

#include <cstdint>

#include "DocumentFuzzSupport.h"
#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "generator/YSignalGenerator.h"
#include "system/YSettingsArchive.h"

namespace {

// Decoded audio stays below this much: a small input may not build a large sample.
constexpr int64_t FuzzAudioLimit = int64_t(1) << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool limited = (SetAudioMemoryLimit(FuzzAudioLimit), true);
  (void)limited;
  YXmlNode node;
  if (!FuzzSupport::LoadFuzzDocument(node, data, size)) return 0;
  YSignalGenerator generator;
  try {
    generator.Store(YSettingsArchive(0, node));
  } catch (const YException&) {
    return 0;
  }
  YXmlNode written;
  generator.Store(YSettingsArchive(YSettingsArchive::Storing, written));
  YSignalGenerator again;
  again.Store(YSettingsArchive(0, written));
  return 0;
}
