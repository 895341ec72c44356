#include "net/YResourceLibraryBuilder.h"

#include <limits>
#include <vector>

#include "core/YCriticalSection.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YLocker.h"
#include "core/YStringCompare.h"
#include "net/YMD5Stream.h"
#include "net/YLargeResourceLibrary.h"
#include "system/YBzip2Stream.h"
#include "system/YFile.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YZlibStream.h"

namespace {

constexpr int32_t CompressionQuality = YResourceLibrary::CompressionQuality;
constexpr int64_t WholeStream = std::numeric_limits<int64_t>::max();

using FileNames = YLargeResourceLibrary;
const YHashedName& SourcePathName() {
  static const YHashedName name = YHashedName::FromAscii("srcpath");
  return name;
}

void RecordPlace(YXmlNode& element, int64_t start, int64_t size) {
  element.SetAttribute(FileNames::FileStartName(), YVariant(start));
  element.SetAttribute(FileNames::FileSizeName(), YVariant(size));
}

// How a failed file is named in the build's message.
YString DescribeElement(const YXmlNode& element) {
  YString name = element.GetAttributeText(SourcePathName(), YString());
  if (name.IsEmpty()) name = element.GetAttributeText(FileNames::PathName(), YString());
  if (name.IsEmpty()) name = element.GetName();
  return name;
}

// Compresses one file into its own memory, then appends it to the output under
// the shared lock.
class YCompressFileTask final : public YTask {
 public:
  YCompressFileTask(YXmlNode& element, std::unique_ptr<YStream> source, uint32_t flags, YStream& output,
                    YCriticalSection& lock, int64_t libraryStart)
      : Element(element),
        Source(std::move(source)),
        Flags(flags),
        Output(output),
        Lock(lock),
        LibraryStart(libraryStart) {}

  void Run(YThreadPool&, YThreadPoolWorker&) override {
    YMemoryStream packed;
    const int64_t size = YResourceLibraryBuilder::StoreStream(*Source, packed, Flags);
    Source.reset();
    YLocker locker(&Lock);
    const int64_t position = Output.GetPosition();
    Output.Write(packed.GetData(), packed.GetSize());
    RecordPlace(Element, position - LibraryStart, size);
    Stored = true;
  }

  YXmlNode& GetElement() const { return Element; }
  bool IsStored() const { return Stored; }

 private:
  YXmlNode& Element;
  std::unique_ptr<YStream> Source;
  uint32_t Flags;
  YStream& Output;
  YCriticalSection& Lock;
  int64_t LibraryStart;
  bool Stored = false;  // written by the worker, read after Wait
};

using YTaskList = std::vector<std::unique_ptr<YCompressFileTask>>;

void QueueAndWait(YThreadPool& pool, YTaskList& tasks, size_t first) {
  for (size_t i = first; i < tasks.size(); ++i)
    pool.QueueTask(tasks[i].get(), YResourceLibraryBuilder::TaskQueue, true);
  for (size_t i = first; i < tasks.size(); ++i) tasks[i]->Wait(false);
}

// Tasks may still be queued or running when the walk raises: none may be
// deleted before it is idle.
void CancelAndWait(YTaskList& tasks) noexcept {
  for (auto& task : tasks) task->Cancel();
  for (auto& task : tasks) task->Wait(false);
}

void BuildParallel(const YString& baseFolder, YXmlNode& definition, YStream& output, YResourceFileSource& source,
                   uint32_t flags, YThreadPool* pool, int64_t libraryStart) {
  YCriticalSection lock;
  YTaskList tasks;
  std::unique_ptr<YThreadPool> ownPool;
  if (pool == nullptr) {
    ownPool = std::make_unique<YThreadPool>();
    pool = ownPool.get();
  }
  if (pool->GetThreadCount() == 0) pool->SetThreadCount(-1);

  try {
    size_t queued = 0;
    YXmlTreeIterator walk(definition);
    while (walk.Next()) {
      YXmlNode& element = *walk.GetCurrent();
      std::unique_ptr<YStream> stream = source.OpenFile(baseFolder, element);
      if (!stream) continue;
      tasks.push_back(
          std::make_unique<YCompressFileTask>(element, std::move(stream), flags, output, lock, libraryStart));
      if (tasks.size() - queued == size_t(YResourceLibraryBuilder::BatchSize)) {
        QueueAndWait(*pool, tasks, queued);
        queued = tasks.size();
      }
    }
    QueueAndWait(*pool, tasks, queued);
  } catch (...) {
    CancelAndWait(tasks);
    throw;
  }

  int32_t failed = 0;
  YString lines;
  for (const auto& task : tasks) {
    if (task->IsStored()) continue;
    ++failed;
    YString error = task->GetErrorText();
    error.TrimRight();
    lines.Append(u'\n');
    lines.Append(DescribeElement(task->GetElement()).View());
    lines.Append(YTextView(": "));
    lines.Append(error.IsEmpty() ? YTextView("not stored") : error.View());
  }
  if (failed > 0) {
    YFormat message(YString("Could not store {0} file(s) in the resource library:{1}"));
    message << failed << lines;
    ThrowException(message, YException::StreamData);
  }
}

void BuildSequential(const YString& baseFolder, YXmlNode& definition, YStream& output, YResourceFileSource& source,
                     uint32_t flags, int64_t libraryStart) {
  YXmlTreeIterator walk(definition);
  while (walk.Next()) {
    YXmlNode& element = *walk.GetCurrent();
    std::unique_ptr<YStream> stream = source.OpenFile(baseFolder, element);
    if (!stream) continue;
    const int64_t position = output.GetPosition();
    const int64_t size = YResourceLibraryBuilder::StoreStream(*stream, output, flags);
    RecordPlace(element, position - libraryStart, size);
  }
}

void WriteLittleEndian(YStream& output, uint64_t value, int32_t bytes) {
  unsigned char buffer[8];
  for (int32_t i = 0; i < bytes; ++i) buffer[i] = uint8_t(value >> (8 * i));
  output.Write(buffer, bytes);
}

}  // namespace

std::unique_ptr<YStream> YFileResourceSource::OpenFile(const YString& baseFolder, const YXmlNode& element) {
  if (element.GetParent() == nullptr || CompareNoCase(element.GetName().View(), YString("file").View()) != 0)
    return nullptr;
  YString path = element.GetAttributeText(SourcePathName(), YString());
  if (!element.HasAttribute(SourcePathName())) path = element.GetRequiredAttribute(FileNames::PathName()).ToString();
  return std::make_unique<YFileStream>(YFile::CombinePath(baseFolder, path), StreamOpenRead);
}

int64_t YResourceLibraryBuilder::StoreStream(YStream& source, YStream& target, uint32_t flags) {
  if ((flags & ResourceLibraryCompressFiles) == 0) return YStream::CopyTo(source, target, WholeStream);
  if ((flags & ResourceLibraryBzip2) != 0) {
    YBzip2Stream bzip2;
    bzip2.Open(&target, true, CompressionQuality);
    const int64_t count = YStream::CopyTo(source, bzip2, WholeStream);
    bzip2.Finish();
    bzip2.Close();
    return count;
  }
  YZlibStream zlib;
  zlib.Open(&target, true, CompressionQuality);
  zlib.SetScramble((flags & ResourceLibraryScramble) != 0);
  const int64_t count = YStream::CopyTo(source, zlib, WholeStream);
  zlib.Finish();
  zlib.Close();
  return count;
}

void YResourceLibraryBuilder::Build(const YString& baseFolder, YXmlNode& definition, YStream& output,
                                    YResourceFileSource& source, uint32_t flags, YThreadPool* pool) {
  const int64_t libraryStart = output.GetPosition();
  if ((flags & ResourceLibraryCompressFiles) != 0 && (flags & ResourceLibraryNoThreads) == 0)
    BuildParallel(baseFolder, definition, output, source, flags, pool, libraryStart);
  else
    BuildSequential(baseFolder, definition, output, source, flags, libraryStart);
  WriteDefinition(definition, output, flags);
}

void YResourceLibraryBuilder::WriteDefinition(const YXmlNode& definition, YStream& output, uint32_t flags) {
  YMemoryStream saved;
  ::SaveToStream(definition, saved, true);

  // Compressed first into memory, so that a definition the reader would
  // refuse is never written.
  YMemoryStream block;
  if ((flags & ResourceLibraryCompressDefinition) == 0) {
    block.Write(saved.GetData(), saved.GetSize());
  } else if ((flags & ResourceLibraryBzip2) != 0) {
    YBzip2Stream bzip2;
    bzip2.Open(&block, true, CompressionQuality);
    bzip2.Write(saved.GetData(), saved.GetSize());
    bzip2.Finish();
    bzip2.Close();
  } else {
    YZlibStream zlib;
    zlib.Open(&block, true, CompressionQuality);
    zlib.SetScramble((flags & ResourceLibraryScramble) != 0);
    zlib.Write(saved.GetData(), saved.GetSize());
    zlib.Finish();
    zlib.Close();
  }
  if (block.GetSize() > YLargeResourceLibrary::MaxDefinitionSize) {
    YFormat message(YString("Invalid large resource library format (incorrect definition size {0})."));
    message << block.GetSize();
    ThrowException(message);
  }

  YMD5Stream md5;
  md5.Write(saved.GetData(), saved.GetSize());
  md5.Finish();

  output.Write(block.GetData(), block.GetSize());
  output.Write(md5.GetDigest(), YMD5Stream::DigestSize);
  WriteLittleEndian(output, uint64_t(block.GetSize()), 8);
  WriteLittleEndian(output, flags, 4);
}

void YResourceLibraryBuilder::AddEntries(const YStringArray& paths, YXmlNode& list) {
  for (int32_t i = 0; i < paths.GetCount(); ++i) AddEntry(paths[i], list);
}

void YResourceLibraryBuilder::AddEntry(const YString& path, YXmlNode& list) {
  YXmlNode& entry = list.AddSubItem(YFile::IsDirectory(path) ? YString("dir") : YString("file"));
  entry.SetAttribute(FileNames::PathName(), YVariant(path));
}
