#include "presets/YPresetStore.h"

#include <climits>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGuard.h"
#include "core/YBuffer.h"
#include "core/YVariant.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"

namespace {

const YHashedName& StoreKey(int32_t which) {
  static const YHashedName keys[] = {
      YHashedName::FromAscii("name"),          YHashedName::FromAscii("info"),
      YHashedName::FromAscii("compressed"),    YHashedName::FromAscii("Favourite"),
      YHashedName::FromAscii("ExchangeIndex"), YHashedName::FromAscii("Name"),
  };
  return keys[which];
}
enum { StoreNameKey, StoreInfoKey, StoreCompressedKey, StoreFavouriteKey, StoreExchangeKey, StoreFolderNameKey };

constexpr char PresetElement[] = "preset";
constexpr char FolderElement[] = "Directory";
constexpr char DamagedSuffix[] = ".damaged";
// The guard name of the store's cache test (size and last-write time).
constexpr char CacheTestOperation[] = "LoadXML test cache";

YString StoreText(const char* literal) { return YString::FromCString(literal); }

YString SharedAttributeName(int32_t index) { return (YFormat::FromLiteral("SharedAttribute{0}") << index).GetText(); }

bool HasContent(const YXmlNode& node) { return node.GetAttributeCount() > 0 || node.GetSubItemCount() > 0; }

// The first folder directly under `folder` with that name.
const YXmlNode* FindFolder(const YXmlNode& folder, YTextView name) {
  for (const YXmlNode* child = folder.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (YPresetStore::IsFolderElement(*child) && YPresetStore::SameName(YPresetStore::GetFolderName(*child), name))
      return child;
  }
  return nullptr;
}

// Moves every folder below the exchange folder's presets up into it; true
// when there was any.
bool FlattenExchangeFolder(YXmlNode& root) {
  YXmlNode* exchange = const_cast<YXmlNode*>(FindFolder(root, YTextView(YPresetStore::ExchangeFolderName)));
  if (exchange == nullptr) return false;
  bool changed = false;
  for (;;) {
    YXmlNode* inner = exchange->GetFirstSubItem();
    while (inner != nullptr && !YPresetStore::IsFolderElement(*inner)) inner = inner->GetNext();
    if (inner == nullptr) break;
    while (YXmlNode* moved = inner->GetFirstSubItem()) {
      inner->RemoveSubItem(moved, true);
      exchange->AppendSubItem(moved);
    }
    exchange->RemoveSubItem(inner, false);
    changed = true;
  }
  return changed;
}

// Replaces an expanded preset by its packed form.
void PackPreset(YXmlNode& preset) {
  const YString name = preset.GetAttributeText(StoreKey(StoreNameKey), YString());
  const YString info = preset.GetAttributeText(StoreKey(StoreInfoKey), YString());
  const bool favourite = preset.HasAttribute(StoreKey(StoreFavouriteKey));
  const bool exchange = preset.HasAttribute(StoreKey(StoreExchangeKey));
  // The randomizer reads the weight on the stored element, not in the data.
  const YHashedName weightKey = YHashedName::FromAscii(YPresetStore::RandomizerWeightName);
  const YXmlAttribute* weightFound = preset.FindAttribute(weightKey);
  const YVariant weight = weightFound != nullptr ? weightFound->GetValue() : YVariant();
  YMemoryStream packed;
  SaveToStream(preset, packed, false);
  preset.Clear();
  preset.SetAttribute(StoreKey(StoreNameKey), YVariant(name));
  if (!info.IsEmpty()) preset.SetAttribute(StoreKey(StoreInfoKey), YVariant(info));
  preset.SetAttribute(StoreKey(StoreCompressedKey), YVariant(int8_t(1)));
  if (favourite) preset.SetAttribute(StoreKey(StoreFavouriteKey), YVariant(int8_t(1)));
  if (exchange) preset.SetAttribute(StoreKey(StoreExchangeKey), YVariant(int32_t(0)));
  if (weightFound != nullptr) preset.SetAttribute(weightKey, weight);
  preset.SetValueData(packed.GetData(), packed.GetSize(), true);
}

// The packing walk over one element's sub-items; false when it stopped at a
// preset without a name.
bool PackPresetsBelow(YXmlNode& parent, int32_t& changes) {
  YXmlNode* child = parent.GetFirstSubItem();
  while (child != nullptr) {
    YXmlNode* next = child->GetNext();
    if (!YPresetStore::IsPresetElement(*child)) {
      if (!PackPresetsBelow(*child, changes)) return false;
    } else if (!child->HasAttribute(StoreKey(StoreNameKey))) {
      if (HasContent(*child)) return false;
      parent.RemoveSubItem(child, false);
    } else if (!child->HasAttribute(StoreKey(StoreCompressedKey))) {
      PackPreset(*child);
      ++changes;
    }
    child = next;
  }
  return true;
}

void LoadFile(YXmlNode& root, const YString& path) { LoadFromFile(root, path, PresetStoreLimits); }

// A free name beside the file for its damaged copy.
YString DamagedPath(const YString& path) {
  YString candidate = path;
  candidate.Append(YTextView(DamagedSuffix));
  for (int32_t n = 2; YFile::Exists(candidate); ++n) {
    candidate = (YFormat::FromLiteral("{0}{1}{2}") << path << YTextView(DamagedSuffix) << n).GetText();
  }
  return candidate;
}

}  // namespace

YPresetStore::YPresetStore() = default;
YPresetStore::~YPresetStore() = default;

bool YPresetStore::SameName(const YString& a, YTextView b) {
  return a.CompareNoCaseNoAccents(0, b, 0, INT32_MAX) == 0;
}

bool YPresetStore::IsPresetElement(const YXmlNode& node) { return SameName(node.GetName(), YTextView(PresetElement)); }

bool YPresetStore::IsFolderElement(const YXmlNode& node) { return SameName(node.GetName(), YTextView(FolderElement)); }

YString YPresetStore::GetFolderName(const YXmlNode& folder) {
  return folder.GetAttributeText(StoreKey(StoreFolderNameKey), YString());
}

// ---- files ----

YString YPresetStore::GetStoreFileName() const {
  YString name = PresetType;
  name.Append(YTextView(".presets"));
  return name;
}

YString YPresetStore::GetLegacyStoreFileName() const {
  YString name = PresetType;
  name.Append(YTextView("presets.xml"));
  return name;
}

YString YPresetStore::GetStorePath(bool shared) const {
  return shared ? YDataFolders::GetDataPath_File_Global(GetStoreFileName())
                : YDataFolders::GetDataPath_File_User(GetStoreFileName(), false);
}

YString YPresetStore::GetLegacyStorePath() const {
  return YDataFolders::GetDataPath_File_User(GetLegacyStoreFileName(), false);
}

YString YPresetStore::GetRootName() const {
  YString name = PresetType;
  name.Append(YTextView("presets"));
  return name;
}

void YPresetStore::MarkPresetDocument() { Root.SetFlags(uint8_t(Root.GetFlags() | YXmlNode::PresetDocument)); }

void YPresetStore::LoadStoreFile() {
  Root.SetName(GetRootName());
  MarkPresetDocument();
  LoadFile(Root, StoreStamp.Path);
  if (CompressPresets(Root) > 0) {
    try {
      SaveToFile(Root, StoreStamp.Path, false);
    } catch (const YException&) {
      // The packed tree serves from memory; the next save writes it.
    }
  }
}

void YPresetStore::LoadPresets() {
  if (PresetType.IsEmpty()) return;
  StoreStamp.Path = GetStorePath(false);
  // The cache test: a failure reading the size or the time ends it and the
  // load goes on (one that is no YException is reported as well).
  if (HasContent(Root) && YGuard(CacheTestOperation, false, [&] {
        return YFile::GetFileSize(StoreStamp.Path) == StoreStamp.Size &&
               YFile::GetLastWriteMilliseconds(StoreStamp.Path) == StoreStamp.Time;
      }))
    return;
  try {
    LoadStoreFile();
    StoreUnreadable = false;
  } catch (const YException&) {
    if (YFile::Exists(StoreStamp.Path)) {
      StoreUnreadable = true;
    } else {
      StoreUnreadable = false;
      try {
        LoadFile(Root, GetLegacyStorePath());
      } catch (const YException&) {
        const YString shared = GetStorePath(true);
        if (YFile::Exists(shared)) LoadFile(Root, shared);
      }
    }
  }
  MarkPresetDocument();
  UpdateStoreStamp();
}

void YPresetStore::ReloadPresets() {
  if (PresetType.IsEmpty()) return;
  StoreStamp.Path = GetStorePath(false);
  try {
    LoadStoreFile();
    StoreUnreadable = false;
  } catch (const YException&) {
    StoreUnreadable = YFile::Exists(StoreStamp.Path);
  }
  MarkPresetDocument();
  UpdateStoreStamp();
}

void YPresetStore::SaveStore() {
  if (PresetType.IsEmpty()) return;
  if (StoreStamp.Path.IsEmpty()) StoreStamp.Path = GetStorePath(false);
  if (StoreUnreadable && YFile::Exists(StoreStamp.Path)) {
    const YString aside = DamagedPath(StoreStamp.Path);
    YFile::Rename(StoreStamp.Path, aside);
    StoreUnreadable = false;
    throw YException(YString(),
                     YFormat::FromLiteral("The preset file \"{0}\" could not be read. It was kept as \"{1}\"; "
                                          "the presets were not saved.")
                         << StoreStamp.Path << aside,
                     0);
  }
  // A store that never read a file has no root name yet; as XML text an
  // unnamed root would not read back.
  if (Root.GetName().IsEmpty()) Root.SetName(GetRootName());
  MarkPresetDocument();
  CompressPresets(Root);
  SaveToFile(Root, StoreStamp.Path, false);
  UpdateStoreStamp();
}

bool YPresetStore::UpdateStoreStamp() {
  StoreStamp.Size = YFile::GetFileSize(StoreStamp.Path);
  try {
    StoreStamp.Time = YFile::GetLastWriteMilliseconds(StoreStamp.Path);
    return true;
  } catch (const YException&) {
    return false;
  }
}

// ---- the tree ----

int32_t YPresetStore::CompressPresets(YXmlNode& root) {
  int32_t changes = FlattenExchangeFolder(root) ? 1 : 0;
  if (!PackPresetsBelow(root, changes)) return 0;
  return changes;
}

void YPresetStore::CollectPresets(const YXmlNode& folder, YPresetList& list, bool skipRandomizer) {
  const YXmlNode* randomizer = nullptr;
  const YXmlNode* randomizerMulti = nullptr;
  if (skipRandomizer) {
    randomizer = FindFolder(folder, YTextView(RandomizerFolderName));
    randomizerMulti = FindFolder(folder, YTextView(RandomizerMultiFolderName));
  }
  YArray<const YXmlNode*, 8> folders;
  for (YXmlNode* child = folder.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (IsPresetElement(*child)) {
      list.Add(child);
    } else if (IsFolderElement(*child) && child != randomizer && child != randomizerMulti) {
      folders.Add(child);
    }
  }
  folders.Sort([](const YXmlNode* left, const YXmlNode* right) {
    return GetFolderName(*right).CompareNoCaseNoAccents(0, GetFolderName(*left), 0, INT32_MAX) < 0;
  });
  for (int32_t i = 0; i < folders.GetCount(); ++i) CollectPresets(*folders[i], list, false);
}

YString YPresetStore::BuildPresetPath(const YXmlNode& preset) {
  YString path = preset.GetAttributeText(StoreKey(StoreNameKey), YString());
  for (const YXmlNode* folder = preset.GetParent(); folder != nullptr && folder->GetParent() != nullptr;
       folder = folder->GetParent()) {
    YString front = GetFolderName(*folder);
    front.Append(u'~');
    front.Append(path.View());
    path = front;
  }
  return path;
}

YString YPresetStore::GetPresetPath(const YXmlNode& preset, const YPresetList& list) {
  if (preset.HasAttribute(StoreKey(StoreNameKey))) return BuildPresetPath(preset);
  int32_t index = -1;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (list[i] == &preset) {
      index = i;
      break;
    }
  }
  return (YFormat::FromLiteral("~{0}") << index).GetText();
}

int32_t YPresetStore::FindPresetIndex(const YXmlNode& root, const YPresetList& list, const YString& path) {
  if (path.IsEmpty()) return -1;
  const int32_t length = path.GetLength();
  if (path[0] == u'~') {
    int32_t i = 1;
    const bool negative = i < length && path[i] == u'-';
    if (negative) ++i;
    int64_t value = 0;
    for (; i < length && path[i] >= u'0' && path[i] <= u'9'; ++i) {
      value = value * 10 + (path[i] - u'0');
      if (value > INT32_MAX) return -1;
    }
    if (negative) value = -value;
    return value >= 0 && value < list.GetCount() ? int32_t(value) : -1;
  }
  const YXmlNode* folder = &root;
  int32_t start = 0;
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && path[i] != u'~') continue;
    const YString field = path.Mid(start, i - start);
    start = i + 1;
    if (i < length) {
      folder = FindFolder(*folder, field.View());
      if (folder == nullptr) return -1;
      continue;
    }
    for (const YXmlNode* child = folder->GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
      if (!IsPresetElement(*child) ||
          !SameName(child->GetAttributeText(StoreKey(StoreNameKey), YString()), field.View()))
        continue;
      for (int32_t n = 0; n < list.GetCount(); ++n)
        if (list[n] == child) return n;
      return -1;
    }
  }
  return -1;
}

void YPresetStore::GetPresetData(const YXmlNode& preset, YXmlNode& out) {
  if (!preset.HasAttribute(StoreKey(StoreCompressedKey))) {
    out.CopyFrom(preset);
    return;
  }
  // The loader inflates the packed bytes itself, within a preset file's bounds.
  const YVariant& value = preset.GetValue();
  YMemoryStream packed;
  if (value.GetType() == YVariant::TypeBlock && value.GetBlock() != nullptr) {
    packed.Attach(static_cast<const void*>(value.GetBlock()->GetData()), value.GetBlock()->GetSize());
  } else {
    // The "$" text of a store read as XML text, as its plain characters.
    const YString text = value.ToString();
    for (int32_t i = 0; i < text.GetLength(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(text[i] < 0x80 ? text[i] : u'?');
      packed.Write(&byte, 1);
    }
    packed.Seek(0, YStream::SeekStart);
  }
  LoadFromStream(out, packed, FileDocumentLimits);
}

void YPresetStore::CopySharedAttributes(const YXmlNode& preset, YXmlNode& target) {
  const YXmlNode* folder = preset.GetParent();
  for (int32_t n = 0; n < SharedAttributeCount; ++n) {
    const YHashedName name(SharedAttributeName(n));
    const YXmlAttribute* found = preset.FindAttribute(name);
    if (found == nullptr && folder != nullptr) found = folder->FindAttribute(name);
    if (found == nullptr) return;
    target.SetAttribute(name, found->GetValue());
  }
}

void YPresetStore::LoadRootPresetDocument(int32_t position, YXmlNode& target) const {
  const YXmlNode* preset = nullptr;
  int32_t seen = 0;
  for (const YXmlNode* child = Root.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (!IsPresetElement(*child)) continue;
    if (seen++ == position) {
      preset = child;
      break;
    }
  }
  if (position < 0 || preset == nullptr) throw YException(YString(), StoreText("Preset hasn't been found."), 0);
  if (!preset->HasAttribute(StoreKey(StoreCompressedKey))) {
    target.CopyFrom(*preset);
    return;
  }
  YXmlNode loaded;
  GetPresetData(*preset, loaded);
  target.CopyFrom(loaded);
  CopySharedAttributes(*preset, target);
}
