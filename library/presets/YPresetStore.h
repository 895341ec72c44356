#pragma once
// YPresetStore: every preset of one preset type in one document, kept in the
// user data folder as "<type>.presets" and cached in memory. The preset manager
// is one (gui/presets/YPresetManager.h); this part knows only files and the
// tree, so lower layers can read stores too.
//
// The tree: a root holding "preset" and "Directory" elements; a "Directory"
// has a "Name", optional "SharedAttribute0".."SharedAttribute99" and the same
// content. A stored preset keeps "name", "info" (when not empty),
// "compressed", "Favourite" and "ExchangeIndex" (presence only), the
// randomizer's weight "Probability" (as it was), and as its value the whole
// expanded preset as zlib-packed YBX; CompressPresets brings
// every preset into that form. A preset is addressed by its path: folder
// names and its "name" joined by "~", or "~" and its position in a collected
// list when it has no name.
//
//   store.PresetType = "TunerSettings";
//   store.LoadPresets();                       // reads the file only when it changed
//   YPresetStore::YPresetList list;
//   YPresetStore::CollectPresets(store.Root, list, true);
//
// A store file that exists but cannot be read is never overwritten: the next
// SaveStore moves it aside and raises instead of writing the partial tree.

#include <cstdint>

#include "core/YArray.h"
#include "core/YString.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

// The bounds of a store file (and of a store restored or imported): a store
// holds every preset of a type, each packed into one element of a few
// attributes and its packed bytes, so it may be many times larger than one
// preset file: 4 MiB of file, 4 MiB inflated, 65536 elements and attributes
// (more than 20 000 presets), 256 levels, lines of 1 MiB. A packed preset,
// once inflated, has the bounds of a preset file (FileDocumentLimits).
// docs/platform/presets.md has the figures.
inline constexpr YDocumentLimits PresetStoreLimits{int64_t(4) << 20, int64_t(4) << 20, {65536, 256, int64_t(1) << 20}};

class YPresetStore {
 public:
  using YPresetList = YArray<YXmlNode*, 16>;

  // The names of the store's special folders.
  static constexpr char ExchangeFolderName[] = "ONLINE EXCHANGE";
  static constexpr char RandomizerFolderName[] = "Randomizer";
  static constexpr char RandomizerMultiFolderName[] = "Randomizer Multi";
  // The randomizer's weight of a folder or preset, read on the stored element.
  static constexpr char RandomizerWeightName[] = "Probability";
  static constexpr int32_t SharedAttributeCount = 100;

  // The file a manager read its tree from, with the size and last-write time
  // (milliseconds since 1970) it had then.
  struct Stamp {
    YString Path;
    int64_t Size = 0;
    int64_t Time = 0;
  };

  YPresetStore();
  virtual ~YPresetStore();
  YPresetStore(const YPresetStore&) = delete;
  YPresetStore& operator=(const YPresetStore&) = delete;

  // ---- the file ----
  // Brings the tree up to date with the store file: nothing when its size
  // and time are those of the stamp; else loads it, packs what is not packed
  // and writes it back when that changed anything. A missing store file
  // falls back to the older "<type>presets.xml", then to the shared data
  // folder's store. Does nothing while the type is empty.
  void LoadPresets();
  // Loads the store file without the cache test and without fallbacks.
  void ReloadPresets();
  // Packs the tree and writes it to the store file (YBX, or XML text while
  // "DisableYBX" is on); the file's errors reach the caller. A store file that
  // exists but did not load is moved aside first and the save is refused
  // (YException naming both files).
  void SaveStore();
  // Records the file's size (-1 when it cannot be opened) and last-write time;
  // false when the time could not be read (the time then stays).
  bool UpdateStoreStamp();

  // "<type>.presets" in the user data folder, or with shared, in the shared
  // data folder; "<type>presets.xml" in the user data folder.
  YString GetStorePath(bool shared) const;
  YString GetStoreFileName() const;
  YString GetLegacyStoreFileName() const;
  YString GetLegacyStorePath() const;

  // ---- the tree ----
  // Flattens the exchange folder and packs every preset that is not packed;
  // removes empty "preset" elements. Stops with 0 at a preset with content
  // but no "name" (changes made so far stay). Returns how many changes it
  // made.
  static int32_t CompressPresets(YXmlNode& root);
  // Appends the presets below the folder in stepping order: its own presets,
  // then its folders sorted by "Name", depth-first. With skipRandomizer the
  // folder's own "Randomizer" and "Randomizer Multi" folders are left out.
  static void CollectPresets(const YXmlNode& folder, YPresetList& list, bool skipRandomizer);
  static YString BuildPresetPath(const YXmlNode& preset);
  static YString GetPresetPath(const YXmlNode& preset, const YPresetList& list);
  // The index in the list of the preset the path addresses, or -1.
  static int32_t FindPresetIndex(const YXmlNode& root, const YPresetList& list, const YString& path);
  // The expanded preset element, from either form; packed data goes through
  // the document loader and its limits.
  static void GetPresetData(const YXmlNode& preset, YXmlNode& out);
  // Copies "SharedAttribute0", "SharedAttribute1", ... (up to the first index
  // that neither the preset nor its folder has) onto the target; the preset's
  // own value wins over its folder's.
  static void CopySharedAttributes(const YXmlNode& preset, YXmlNode& target);
  // The settings of the root preset at the position (folders do not count),
  // as GetPresetData with the shared attributes of a packed one. Raises
  // "Preset hasn't been found." (code 0) past the last; the target is then
  // unchanged.
  void LoadRootPresetDocument(int32_t position, YXmlNode& target) const;

  // Element and name tests, without case and accents.
  static bool IsPresetElement(const YXmlNode& node);
  static bool IsFolderElement(const YXmlNode& node);
  static YString GetFolderName(const YXmlNode& folder);
  static bool SameName(const YString& a, YTextView b);

  YString PresetType;
  YXmlNode Root;
  Stamp StoreStamp;
  // Set while the store file exists but its last load failed.
  bool StoreUnreadable = false;

 private:
  // Loads the store file into the root and packs it, writing back when
  // packing changed anything; a write-back failure is swallowed.
  void LoadStoreFile();
  void MarkPresetDocument();
  // "<type>presets", the root element's name in the store file.
  YString GetRootName() const;
};
