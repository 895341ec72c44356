// Random settings made from the stored presets: a base preset, with more
// presets crossed into it element by element. The store steers it with two
// folders ("Randomizer", "Randomizer Multi") whose sub-folders and presets
// carry "Probability" weights, and with "Merge" and "Iterations" on the
// source folder. Every draw comes from the framework's shared random state.

#include "gui/presets/YPresetRandomizer.h"

#include <algorithm>
#include <cmath>

#include "core/YException.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "gui/YControl.h"
#include "gui/presets/YPresetManager.h"
#include "presets/YPresetStore.h"
#include "presets/YPresetable.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t DefaultWeight = 100;
// The crossings of a plain folder: at most this many.
constexpr int32_t MostPlainCrossings = 7;
constexpr int32_t MostMultiCrossings = 8;
constexpr int32_t LeastMultiCrossings = 3;
// A tree made by the randomizer: nested plug-ins follow the preset's rules
// as for a preset they were given.
constexpr uint8_t RandomPresetDocument = YXmlNode::UserFlag1;

struct RandomizerKeys {
  YHashedName Probability = YHashedName::FromAscii(YPresetStore::RandomizerWeightName);
  YHashedName AllowPostProcessing = YHashedName::FromAscii("AllowPostProcessing");
  YHashedName Merge = YHashedName::FromAscii("Merge");
  YHashedName Iterations = YHashedName::FromAscii("Iterations");
  YHashedName Edit = YHashedName::FromAscii("Edit");
};

const RandomizerKeys& Keys() {
  static const RandomizerKeys keys;
  return keys;
}

// The attribute as an integer, or the default when missing.
int64_t RandomizerInt(const YXmlNode& node, const YHashedName& key, int64_t fallback) {
  if (!node.HasAttribute(key)) return fallback;
  return node.GetAttribute().GetInt();
}

// Weights from a store may be anything; below 0 they count as 0.
int64_t RandomizerWeight(const YXmlNode& node) {
  return std::max<int64_t>(0, RandomizerInt(node, Keys().Probability, DefaultWeight));
}

YXmlNode* RandomizerFolder(YXmlNode& root, YTextView name) {
  for (YXmlNode* child = root.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (YPresetStore::IsFolderElement(*child) && YPresetStore::SameName(YPresetStore::GetFolderName(*child), name))
      return child;
  }
  return nullptr;
}

uint32_t RandomizerDraw() { return YRandom::Next(); }

// r drawn below the total (0 for a total of 0).
int64_t RandomizerDrawBelow(int64_t total) { return total > 0 ? int64_t(RandomizerDraw() % uint64_t(total)) : 0; }

}  // namespace

int32_t RandomizerCrossCount(int32_t remaining, bool multi) {
  const int32_t c = std::max(remaining, 0);
  if (multi) return std::max(std::min(c / 2, MostMultiCrossings), std::min(c, LeastMultiCrossings));
  const int32_t n = std::min(int32_t(std::trunc(std::pow(double(c), 0.4))), MostPlainCrossings);
  return n < 2 ? 1 : n;
}

void YPresetManager::RandomizeByPresets() {
  if (PresetType.IsEmpty() || Owner == nullptr) return;
  LoadPresets();

  // The folder to draw from.
  YXmlNode* folder = RandomizerFolder(Root, YTextView(RandomizerFolderName));
  bool multi = false;
  if (folder == nullptr || (RandomizerDraw() & 1) != 0) {
    if (YXmlNode* multiFolder = RandomizerFolder(Root, YTextView(RandomizerMultiFolderName))) {
      folder = multiFolder;
      multi = true;
    }
  }

  // Its weighted sub-folder, or itself, or the whole store.
  YXmlNode* source = folder != nullptr ? folder : &Root;
  bool postProcess = true;
  if (folder != nullptr) {
    int64_t total = 0;
    bool hasFolders = false;
    for (YXmlNode* child = folder->GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
      if (!IsFolderElement(*child)) continue;
      hasFolders = true;
      total += RandomizerWeight(*child);
    }
    if (hasFolders) {
      int64_t r = RandomizerDrawBelow(total);
      for (YXmlNode* child = folder->GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
        if (!IsFolderElement(*child)) continue;
        r -= RandomizerWeight(*child);
        if (r <= 0) {
          source = child;
          postProcess = RandomizerInt(*child, Keys().AllowPostProcessing, 1) != 0;
          break;
        }
      }
    }
  }

  YPresetList candidates;
  CollectPresets(*source, candidates, false);
  bool loaded = true;
  if (candidates.GetCount() >= 2) {
    // The base preset: by weight when the first preset carries one, else uniform.
    int32_t picked = 0;
    if (candidates[0]->HasAttribute(Keys().Probability)) {
      int64_t total = 0;
      for (int32_t i = 0; i < candidates.GetCount(); ++i) total += RandomizerWeight(*candidates[i]);
      int64_t r = RandomizerDrawBelow(total);
      picked = candidates.GetCount() - 1;
      for (int32_t i = 0; i < candidates.GetCount(); ++i) {
        r -= RandomizerWeight(*candidates[i]);
        if (r < 1) {
          picked = i;
          break;
        }
      }
    } else {
      picked = int32_t(RandomizerDraw() % uint32_t(candidates.GetCount()));
    }
    YXmlNode result;
    GetPresetData(*candidates[picked], result);
    candidates.RemoveAt(picked);

    // More presets crossed in.
    if (RandomizerInt(*source, Keys().Merge, 1) != 0) {
      int64_t count = RandomizerCrossCount(candidates.GetCount(), multi);
      if (source->HasAttribute(Keys().Iterations))
        count = std::clamp<int64_t>(source->GetAttribute().GetInt(), 0, RandomizerMostIterations);
      for (int64_t k = 0; k < count && candidates.GetCount() > 0; ++k) {
        const int32_t index = int32_t(RandomizerDraw() % uint32_t(candidates.GetCount()));
        YXmlNode crossed;
        GetPresetData(*candidates[index], crossed);
        candidates.RemoveAt(index);
        result.RandomMerge(crossed, true);
        CopySharedAttributes(crossed, result);
      }
    }
    CopySharedAttributes(*source, result);
    result.AddSubItem(YString("ActivePreset")).SetAttribute(Keys().Edit, YVariant(true));

    // The owner takes the tree as a preset it was given.
    result.SetFlags(uint8_t(result.GetFlags() | YXmlNode::PresetDocument | RandomPresetDocument));
    try {
      loaded = Owner->LoadPreset(result, Window);
    } catch (const YException&) {
      loaded = true;
    }
    result.SetFlags(uint8_t(result.GetFlags() & ~RandomPresetDocument));
  }

  CurrentPreset.Name = YString();
  CurrentPreset.Id = YString();
  UpdatePresetButton();
  if (postProcess) Owner->PostProcessRandom();
  OnRandomized.ExecuteImmediately(YEventArgs{.Sender = this});
  if (loaded) AfterOwnerLoaded();
}
