#include "system/YXmlDocument.h"

#include <algorithm>
#include <atomic>

#include "core/YException.h"
#include "core/YFormat.h"
#include "system/YFileStream.h"
#include "system/YInflateLimitStream.h"
#include "system/YLimitedStream.h"
#include "system/YMemoryStream.h"
#include "system/YStreamText.h"
#include "system/YXmlTextReader.h"
#include "system/YXmlTextWriter.h"
#include "system/YZlibStream.h"

namespace {

// zlib quality of saved documents (level 9).
constexpr int32_t DocumentQuality = 100;
// Files are written in pieces of this size.
constexpr int64_t FilePiece = 65536;
constexpr unsigned char TextFormPrefix = '$';

std::atomic<bool> TextSwitch{false};
std::atomic<int64_t> InflateLimit{MaxInflatedSize};

// The stream's position, or 0 for a stream that cannot tell.
int64_t StartPosition(YStream& stream) {
  try {
    return stream.GetPosition();
  } catch (const YException&) {
    return 0;
  }
}

// The stream's size, or 0 for a stream that cannot tell.
int64_t StreamSize(YStream& stream) {
  try {
    return stream.GetSize();
  } catch (const YException&) {
    return 0;
  }
}

// Runs load on the zlib-decompressed stream (limited), and on the stream
// itself when that fails with anything but a limit.
template <typename Load>
void LoadMaybeCompressed(YXmlNode& node, YStream& stream, int64_t limit, Load load) {
  const int64_t start = StartPosition(stream);
  try {
    YZlibStream zlib;
    zlib.Open(&stream, false, DocumentQuality);
    YInflateLimitStream limited(zlib, limit);
    load(node, limited);
    zlib.Close();
    return;
  } catch (const YXmlLimitException&) {
    throw;
  } catch (const YException&) {
    stream.Seek(start, YStream::SeekStart);
  }
  load(node, stream);
}

void LoadYbxWithin(YXmlNode& node, YStream& stream, int64_t limit, const YXmlTreeLimits& tree) {
  LoadMaybeCompressed(node, stream, limit,
                      [&tree](YXmlNode& target, YStream& source) { LoadYbx(target, source, tree); });
}

void LoadAnyForm(YXmlNode& node, YStream& stream, const YDocumentLimits& limits, int32_t textFormDepth) {
  const int64_t limit = std::min(limits.InflatedSize, GetInflateLimit());
  const int64_t start = StartPosition(stream);
  try {
    LoadYbxWithin(node, stream, limit, limits.Tree);
    return;
  } catch (const YXmlLimitException&) {
    throw;
  } catch (const YException&) {
    stream.Seek(start, YStream::SeekStart);
  }
  try {
    LoadXmlTextMaybeCompressed(node, stream, limit, limits.Tree);
    return;
  } catch (const YXmlLimitException&) {
    throw;
  } catch (const YException&) {
    stream.Seek(start, YStream::SeekStart);
  }
  unsigned char first = 0;
  if (stream.Read(&first, 1) != 1) RaiseStreamReadError();
  // Unrecognised data must never pass for a (partial or empty) document.
  if (first != TextFormPrefix)
    ThrowException(YString("The data is not a document in a known form."), YException::StreamData);
  if (textFormDepth >= MaxTextFormDepth) {
    YFormat message(YString("The document is wrapped in more than {0} \"$\" text forms."));
    message << int64_t(MaxTextFormDepth);
    throw YXmlLimitException(message);
  }
  // The form is one line, which is read whole: one longer than a line may be
  // is refused before it is read.
  const int64_t size = StreamSize(stream);
  if (size > start && size - start > limits.Tree.LineBytes) RaiseLineTooLong(limits.Tree.LineBytes);
  const YString line = ReadTextLine(stream);
  YMemoryStream decoded;
  DecodeBase64Text(decoded, line, false);
  decoded.Seek(0, YStream::SeekStart);
  LoadAnyForm(node, decoded, limits, textFormDepth + 1);
}

// Writes the complete document into the file, replacing an old one only when
// every byte was written.
void WriteToFile(YMemoryStream& memory, const YString& path) {
  YFileStream file(path, StreamOpenWrite | StreamOpenCreate);
  const unsigned char* data = memory.GetData();
  const int64_t size = memory.GetSize();
  for (int64_t at = 0; at < size; at += FilePiece)
    file.Write(data + at, size - at < FilePiece ? size - at : FilePiece);
  file.Commit();
}

}  // namespace

void SetDisableYBX(bool disable) { TextSwitch.store(disable, std::memory_order_relaxed); }
bool IsYBXDisabled() { return TextSwitch.load(std::memory_order_relaxed); }

void SetInflateLimit(int64_t bytes) {
  InflateLimit.store(bytes < 1 ? MaxInflatedSize : bytes, std::memory_order_relaxed);
}
int64_t GetInflateLimit() { return InflateLimit.load(std::memory_order_relaxed); }

// ---- saving ----

void SaveToStream(const YXmlNode& node, YStream& stream, bool compress) {
  if (IsYBXDisabled()) {
    WriteXmlText(node, stream, compress, false);
    return;
  }
  if (compress) {
    YZlibStream zlib;
    zlib.Open(&stream, true, DocumentQuality);
    SaveYbx(node, zlib);
    zlib.Finish();
    zlib.Close();
    return;
  }
  SaveYbx(node, stream);
}

void SaveToFile(const YXmlNode& node, const YString& path, bool compress) {
  if (IsYBXDisabled()) {
    SaveXmlTextToFile(node, path, compress);
    return;
  }
  // Complete in memory first: a failure while serialising never touches the file.
  YMemoryStream memory;
  SaveToStream(node, memory, compress);
  WriteToFile(memory, path);
}

void SaveXmlTextToFile(const YXmlNode& node, const YString& path, bool compress, bool compact) {
  YMemoryStream memory;
  WriteXmlText(node, memory, compress, compact);
  WriteToFile(memory, path);
}

YString SaveToText(const YXmlNode& node) {
  YMemoryStream memory;
  SaveToStream(node, memory, true);
  YString text;
  EncodeBase64Text(memory, text, true, true);
  return text;
}

// ---- loading ----

void LoadFromStream(YXmlNode& node, YStream& stream) { LoadAnyForm(node, stream, YDocumentLimits(), 0); }

void LoadFromStream(YXmlNode& node, YStream& stream, int64_t inflateLimit) {
  YDocumentLimits limits;
  limits.InflatedSize = inflateLimit;
  LoadAnyForm(node, stream, limits, 0);
}

void LoadFromStream(YXmlNode& node, YStream& stream, const YDocumentLimits& limits) {
  LoadAnyForm(node, stream, limits, 0);
}

void LoadFromFile(YXmlNode& node, const YString& path) { LoadFromFile(node, path, FileDocumentLimits); }

void LoadFromFile(YXmlNode& node, const YString& path, const YDocumentLimits& limits) {
  YFileStream file;
  const int64_t size = file.OpenWithin(path, limits.FileSize);
  // A file that grows while it is read is read no further than measured.
  YSizeStream measured;
  measured.Attach(&file, size, true, false);
  LoadAnyForm(node, measured, limits, 0);
}

void LoadYbxMaybeCompressed(YXmlNode& node, YStream& stream) {
  LoadYbxWithin(node, stream, GetInflateLimit(), YXmlTreeLimits());
}
