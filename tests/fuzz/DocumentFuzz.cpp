// Fuzz entry for the document loader: any bytes go through LoadFromStream,
// which tries every stored form (YBX, compressed YBX, XML text, compressed XML
// text, the "$" text form). Loading may fail with a YException, nothing else:
// no crash, no read outside the input, no exhausted stack or memory. A tree
// that did load must save as YBX and load back to the same bytes.
//
// Built two ways: with libFuzzer (tools/fuzz.sh, clang) and, for CI, into a
// driver that feeds every file of the seed corpus to the same entry.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "DocumentFuzzSupport.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"

namespace {

void SaveYbxTo(const YXmlNode& node, YMemoryStream& memory) { SaveToStream(node, memory, false); }

// Saved YBX must always load again.
void LoadYbxBytes(YXmlNode& node, YMemoryStream& saved) {
  YMemoryStream input;
  input.Attach(static_cast<const void*>(saved.GetData()), saved.GetSize());
  LoadFromStream(node, input);
}

bool SameBytes(YMemoryStream& a, YMemoryStream& b) {
  return a.GetSize() == b.GetSize() &&
         (a.GetSize() == 0 || std::memcmp(a.GetData(), b.GetData(), size_t(a.GetSize())) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YXmlNode node;
  if (!FuzzSupport::LoadFuzzDocument(node, data, size)) return 0;

  // The first save may normalise the tree (an unpaired surrogate in a text is
  // dropped, a zero character in a name becomes "?"); from then on saving and
  // loading must reproduce the same bytes.
  YMemoryStream first;
  SaveYbxTo(node, first);
  YXmlNode normalised;
  LoadYbxBytes(normalised, first);
  YMemoryStream second;
  SaveYbxTo(normalised, second);
  YXmlNode again;
  LoadYbxBytes(again, second);
  YMemoryStream third;
  SaveYbxTo(again, third);
  if (!SameBytes(second, third)) std::abort();
  return 0;
}
