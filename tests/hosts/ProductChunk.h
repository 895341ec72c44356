#pragma once
// The product's state chunk as host tests read and edit it, with the
// framework's own document reader and writer: a chunk is a settings document
// in any stored form (the product saves it compressed).
//
// What the no-editor tick tests need: a macro given one more link, as a user
// makes one in the editor, and the value the envelope follower drives.
//
//   std::vector<uint8_t> edited = ProductChunk::AddMacroLink(saved, ProductChunk::ToneMacro,
//                                                            ProductChunk::FollowerAttack);
//   double value = ProductChunk::FollowerDrivenValue(saved);
//
// Header-only: each host test program links the framework's libraries.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/YBuffer.h"
#include "core/YString.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace ProductChunk {

// "Tone", the fifth of the seven macros: host parameter index (and VST 3 id) 4.
inline constexpr int32_t ToneIndex = 4;
inline constexpr const char* ToneMacro = "MultiParameter4";
// The envelope follower's (the second modulator's) attack time: its detector
// takes a new timing only from a preparation on the GUI tick.
inline constexpr const char* FollowerAttack = "Modulators - Mod 2 - Follower - Attack";
// The chain's spectral dynamics slot: switching it off rebuilds the chain and
// drops its latency, which the block path hands to the GUI tick to report.
inline constexpr const char* SpectralDynamicsEnabled = "SpectralDynamics 1 - Enabled";

inline void Load(const std::vector<uint8_t>& chunk, YXmlNode& document) {
  YBuffer buffer(int64_t(chunk.size()));
  if (!chunk.empty()) std::memcpy(buffer.GetData(), chunk.data(), chunk.size());
  YMemoryStream stream;
  stream.AttachBuffer(buffer);
  LoadFromStream(document, stream);
}

inline std::vector<uint8_t> Save(const YXmlNode& document) {
  YMemoryStream stream;
  SaveToStream(document, stream, true);
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Documents the product cannot use, by name, in its own stored form: empty
// and minimal ones without a chain under its own root, another product's,
// and a sibling product's.
struct UnusableDocument {
  const char* Name;
  std::vector<uint8_t> Bytes;
  std::string Description = Name != nullptr ? Name : "";
};
inline std::vector<UnusableDocument> UnusableDocuments() {
  auto document = [](const char* root, bool withAttribute) {
    YXmlNode node(YString::FromCString(root));
    if (withAttribute) node.SetAttribute(YHashedName::FromAscii("#"), YVariant(int8_t(1)));
    return Save(node);
  };
  return {{"empty document of the product", document("Tarnwicksettings", false)},
          {"minimal document of the product", document("Tarnwicksettings", true)},
          {"foreign document", document("Foreignsettings", true)},
          {"a sibling product's document", document("Hollowmeresettings", true)}};
}

// The product's own saved state with one part taken away, one document per
// part: every element below the root, every element inside those (each
// module of the chain, each macro, each modulator), and of each macro its
// name. A host state of that kind loads: the product fills the missing part
// from its own definition. A macro's links are no such part: a macro may
// have none (see LeftOutBySaver).
inline std::vector<UnusableDocument> LackingOnePart(const std::vector<uint8_t>& chunk) {
  std::vector<UnusableDocument> cases;
  YXmlNode original;
  Load(chunk, original);
  auto ascii = [](const YString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
    return out;
  };
  auto describe = [&](const YXmlNode* node) {
    std::string text;
    for (; node != nullptr && node->GetParent() != nullptr; node = node->GetParent()) {
      std::string name = ascii(node->GetName());
      const YHashedName fullName = YHashedName::FromAscii("FullName");
      if (node->HasAttribute(fullName)) name += " \"" + ascii(node->GetAttribute().ToString()) + "\"";
      text = text.empty() ? name : name + "/" + text;
    }
    return text;
  };
  // `edit` changes the copy's node at the path of `node` in the original.
  auto add = [&](const YXmlNode* node, const std::string& what, auto edit) {
    std::vector<int32_t> path;
    for (const YXmlNode* n = node; n->GetParent() != nullptr; n = n->GetParent()) {
      int32_t index = 0;
      for (const YXmlNode* s = n->GetParent()->GetFirstSubItem(); s != n; s = s->GetNext()) ++index;
      path.insert(path.begin(), index);
    }
    YXmlNode copy;
    Load(chunk, copy);
    YXmlNode* target = &copy;
    for (int32_t index : path) {
      target = target->GetFirstSubItem();
      for (int32_t k = 0; k < index; ++k) target = target->GetNext();
    }
    edit(*target);
    cases.push_back({"", Save(copy)});
    cases.back().Description = describe(node) + what;
  };
  const YHashedName nameKey = YHashedName::FromAscii("Name");
  for (const YXmlNode* part = original.GetFirstSubItem(); part != nullptr; part = part->GetNext()) {
    add(part, "", [](YXmlNode& node) { node.GetParent()->RemoveSubItem(&node, false); });
    for (const YXmlNode* item = part->GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
      add(item, "", [](YXmlNode& node) { node.GetParent()->RemoveSubItem(&node, false); });
      if (part->GetName() != YString("MultiParameters")) continue;
      if (item->HasAttribute(nameKey)) add(item, ": its name", [&](YXmlNode& node) { node.RemoveAttribute(nameKey); });
    }
  }
  return cases;
}

// The product's own saved state with one setting changed for which a saver
// that leaves out what holds nothing would leave an element out: a
// modulator's links switched off or gone, a macro without links, a macro
// with an empty name, one with neither name nor links (at its default
// value). Loaded and saved again, such a state must load into a new
// instance as it was saved.
inline std::vector<UnusableDocument> LeftOutBySaver(const std::vector<uint8_t>& chunk) {
  const YString links("Parameter");
  const YHashedName enabled = YHashedName::FromAscii("ParameterEnabled");
  const YHashedName nameKey = YHashedName::FromAscii("Name");
  auto item = [](YXmlNode& document, const char* part, const char* name) -> YXmlNode& {
    return document.GetOrAddSubItem(YString::FromCString(part)).GetOrAddSubItem(YString::FromCString(name));
  };
  auto switchOff = [&](YXmlNode& node) {
    for (YXmlNode* link = node.GetFirstSubItem(); link != nullptr; link = link->GetNext())
      if (link->GetName() == links) link->SetAttribute(enabled, YVariant(int8_t(0)));
  };
  const YString none;
  std::vector<UnusableDocument> cases;
  auto add = [&](const char* description, auto edit) {
    YXmlNode document;
    Load(chunk, document);
    edit(document);
    cases.push_back({description, Save(document)});
  };
  add("LFOs/LFO0: its links switched off", [&](YXmlNode& d) { switchOff(item(d, "LFOs", "LFO0")); });
  add("LFOs/LFO1: its links switched off", [&](YXmlNode& d) { switchOff(item(d, "LFOs", "LFO1")); });
  add("LFOs: every link switched off", [&](YXmlNode& d) {
    switchOff(item(d, "LFOs", "LFO0"));
    switchOff(item(d, "LFOs", "LFO1"));
  });
  add("LFOs/LFO0: without links", [&](YXmlNode& d) { item(d, "LFOs", "LFO0").RemoveSubItems(links); });
  add("MultiParameters/MultiParameter4: without links",
      [&](YXmlNode& d) { item(d, "MultiParameters", "MultiParameter4").RemoveSubItems(links); });
  add("MultiParameters/MultiParameter4: an empty name",
      [&](YXmlNode& d) { item(d, "MultiParameters", "MultiParameter4").SetAttribute(nameKey, YVariant(none)); });
  add("MultiParameters/MultiParameter0: an empty name, no links, the default value", [&](YXmlNode& d) {
    YXmlNode& macro = item(d, "MultiParameters", "MultiParameter0");
    macro.SetAttribute(nameKey, YVariant(none));
    macro.RemoveSubItems(links);
    macro.RemoveAttribute(YHashedName::FromAscii("Value"));
  });
  return cases;
}

// The chunk without the named top elements and without the chain's module
// of that "FullName" (none: nullptr).
inline std::vector<uint8_t> Without(const std::vector<uint8_t>& chunk, const std::vector<const char*>& parts,
                                    const char* module = nullptr) {
  YXmlNode document;
  Load(chunk, document);
  for (const char* part : parts) document.RemoveSubItems(YString::FromCString(part));
  YXmlNode* plugins = document.FindSubItem(YString("Plugins"));
  if (module != nullptr && plugins != nullptr) {
    const YHashedName fullName = YHashedName::FromAscii("FullName");
    for (YXmlNode* item = plugins->GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
      if (!item->HasAttribute(fullName) || item->GetAttribute().ToString() != YString::FromCString(module)) continue;
      plugins->RemoveSubItem(item, false);
      break;
    }
  }
  return Save(document);
}

// States that load filled from the product's defaults beside saved parts
// they drive or are driven by: without the macros and the snapshots (the
// macros at their defaults beside the saved chain), without a module (at
// its defaults beside the saved macros). Each is Without(saved, Parts, Module).
struct FilledState {
  const char* Name;
  std::vector<const char*> Parts;
  const char* Module;
};
inline std::vector<FilledState> FilledStates() {
  return {{"without the macros and the snapshots", {"MultiParameters", "a", "b"}, nullptr},
          {"without the first volume module", {}, "Volume & Panorama 1"}};
}

// The input of a render, sample `index` of the host's stream: silence for
// the first `silent` samples (a value a host set glides there), then a
// 1 kHz sine of amplitude 0.1 at 48 kHz.
inline float RenderInput(int64_t index, int64_t silent) {
  return index < silent ? 0.0f : 0.1f * float(std::sin(2.0 * M_PI * 1000.0 * double(index - silent) / 48000.0));
}

// The largest difference of two renders in dB of full scale, and the peak
// of `expected` in `level`.
inline double PeakDifferenceDb(const std::vector<float>& heard, const std::vector<float>& expected, double& level) {
  level = 0.0;
  double difference = heard.size() == expected.size() ? 0.0 : 1.0;
  for (size_t k = 0; k < heard.size() && k < expected.size(); ++k) {
    level = std::max(level, std::fabs(double(expected[k])));
    difference = std::max(difference, std::fabs(double(heard[k]) - double(expected[k])));
  }
  return 20.0 * std::log10(difference + 1e-30);
}

// What a state holds, as text, one line a part: every element below the
// root, every element inside those (a module with its "FullName"), and of
// each macro whether it has a name and links. Two states of one shape hold
// the same parts, whatever their values.
inline std::vector<std::string> Shape(const std::vector<uint8_t>& chunk) {
  YXmlNode document;
  Load(chunk, document);
  auto ascii = [](const YString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
    return out;
  };
  const YHashedName fullName = YHashedName::FromAscii("FullName");
  const YHashedName nameKey = YHashedName::FromAscii("Name");
  std::vector<std::string> lines;
  for (const YXmlNode* part = document.GetFirstSubItem(); part != nullptr; part = part->GetNext()) {
    lines.push_back(ascii(part->GetName()));
    for (const YXmlNode* item = part->GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
      std::string line = ascii(part->GetName()) + "/" + ascii(item->GetName());
      if (item->HasAttribute(fullName)) line += " \"" + ascii(item->GetAttribute().ToString()) + "\"";
      if (part->GetName() == YString("MultiParameters")) {
        line += item->HasAttribute(nameKey) ? " named" : " unnamed";
        line += item->HasSubItem(YString("Parameter")) ? " linked" : " unlinked";
      }
      lines.push_back(line);
    }
  }
  return lines;
}

// The macro a case of LackingOnePart takes away whole, by its index; -1 for
// none, AllMacros when the macros' element goes.
inline constexpr int32_t AllMacros = -2;
inline int32_t MacroTakenAway(const std::string& description) {
  const std::string macros = "MultiParameters";
  if (description == macros) return AllMacros;
  const std::string item = macros + "/MultiParameter";
  if (description.rfind(item, 0) != 0 || description.find(':') != std::string::npos) return -1;
  return std::stoi(description.substr(item.size()));
}

// The chunk with one more attribute of `padding` bytes, so that it inflates
// past a limit lowered below that (SetInflateLimit), and the same chunk's
// root with nothing inside: states of a plug-in's own form it must refuse.
inline std::vector<uint8_t> Padded(const std::vector<uint8_t>& chunk, int32_t padding) {
  YXmlNode document;
  Load(chunk, document);
  document.SetAttribute(YHashedName::FromAscii("Padding"),
                        YVariant(YString::FromCString(std::string(size_t(padding), 'x').c_str())));
  return Save(document);
}
inline std::vector<uint8_t> Emptied(const std::vector<uint8_t>& chunk) {
  YXmlNode document;
  Load(chunk, document);
  return Save(YXmlNode(document.GetName()));
}

// The chunk with `count` more module entries of the type in its chain, all
// in the first cell: what a damaged or hostile state may hold.
inline std::vector<uint8_t> WithModuleEntries(const std::vector<uint8_t>& chunk, int32_t count, const char* type) {
  YXmlNode document;
  Load(chunk, document);
  YXmlNode& plugins = document.GetOrAddSubItem(YString("Plugins"));
  for (int32_t i = 0; i < count; ++i) {
    YXmlNode& entry = plugins.AddSubItem(YString("Plugin"));
    entry.SetAttribute(YHashedName::FromAscii("X"), YVariant(int32_t(0)));
    entry.SetAttribute(YHashedName::FromAscii("Y"), YVariant(int32_t(0)));
    entry.SetAttribute(YHashedName::FromAscii("Name"), YVariant(YString::FromCString(type)));
  }
  return Save(document);
}

// The chunk with one more module of the type in the first row's free column:
// a chain a user made longer (another spectral module raises the latency).
inline std::vector<uint8_t> WithModuleAt(const std::vector<uint8_t>& chunk, int32_t column, const char* type) {
  YXmlNode document;
  Load(chunk, document);
  YXmlNode& entry = document.GetOrAddSubItem(YString("Plugins")).AddSubItem(YString("Plugin"));
  entry.SetAttribute(YHashedName::FromAscii("X"), YVariant(int32_t(0)));
  entry.SetAttribute(YHashedName::FromAscii("Y"), YVariant(column));
  entry.SetAttribute(YHashedName::FromAscii("Name"), YVariant(YString::FromCString(type)));
  return Save(document);
}
// A column the product's chain leaves free, and its spectral module's type.
inline constexpr int32_t FreeColumn = 10;
inline constexpr const char* SpectralModule = "SpectralDyn";

// The chunk with `count` more full-range links (one unless told) on the
// macro's element.
inline std::vector<uint8_t> AddMacroLink(const std::vector<uint8_t>& chunk, const char* macro, const char* target,
                                         int32_t count = 1) {
  YXmlNode document;
  Load(chunk, document);
  YXmlNode& element =
      document.GetOrAddSubItem(YString("MultiParameters")).GetOrAddSubItem(YString::FromCString(macro));
  for (int32_t i = 0; i < count; ++i) {
    YXmlNode& link = element.AddSubItem(YString("Parameter"));
    link.SetAttribute(YHashedName::FromAscii("ParameterName"), YVariant(YString::FromCString(target)));
    link.SetAttribute(YHashedName::FromAscii("FullRange"), YVariant(int32_t(1)));
  }
  return Save(document);
}

// The saved state with the random modulator ("LFO0") heard: the macro it
// moves ("Animation", MultiParameter9) given a link to the output volume;
// and with that modulator's links switched off, so a state saved from it
// sounds still.
inline constexpr const char* RandomModulator = "LFO0";
inline std::vector<uint8_t> RandomModulatorSwitchedOff(const std::vector<uint8_t>& chunk) {
  YXmlNode document;
  Load(AddMacroLink(chunk, "MultiParameter9", "Volume & Panorama 2 - Gain"), document);
  YXmlNode& lfo = document.GetOrAddSubItem(YString("LFOs")).GetOrAddSubItem(YString::FromCString(RandomModulator));
  for (YXmlNode* link = lfo.GetFirstSubItem(); link != nullptr; link = link->GetNext())
    if (link->GetName() == YString("Parameter"))
      link->SetAttribute(YHashedName::FromAscii("ParameterEnabled"), YVariant(int8_t(0)));
  return Save(document);
}

// The saved state with the random modulator's macro ("Animation") as the
// earlier saver left it out: without its name, at its default value.
inline std::vector<uint8_t> AnimationMacroUnnamed(const std::vector<uint8_t>& chunk) {
  YXmlNode document;
  Load(chunk, document);
  YXmlNode& macro = document.GetOrAddSubItem(YString("MultiParameters")).GetOrAddSubItem(YString("MultiParameter9"));
  macro.SetAttribute(YHashedName::FromAscii("Name"), YVariant(YString()));
  macro.RemoveAttribute(YHashedName::FromAscii("Value"));
  return Save(document);
}

// How many of a modulator's or macro's links are switched on.
inline int32_t EnabledLinks(const YXmlNode& source) {
  const YHashedName enabled = YHashedName::FromAscii("ParameterEnabled");
  int32_t count = 0;
  for (const YXmlNode* link = source.GetFirstSubItem(); link != nullptr; link = link->GetNext())
    if (link->GetName() == YString("Parameter") && (!link->HasAttribute(enabled) || link->GetAttribute().GetBool()))
      ++count;
  return count;
}

// The same of the modulator in the chunk (-1: no such modulator).
inline int32_t EnabledModulatorLinks(const std::vector<uint8_t>& chunk, const char* modulator) {
  YXmlNode document;
  Load(chunk, document);
  const YXmlNode* lfos = document.FindSubItem(YString("LFOs"));
  const YXmlNode* lfo = lfos != nullptr ? lfos->FindSubItem(YString::FromCString(modulator)) : nullptr;
  return lfo != nullptr ? EnabledLinks(*lfo) : -1;
}

// The product's state as the earlier saver wrote it: without the mark of
// the saver that writes every macro and modulator ("EveryModulationElement"),
// without each modulator that has no link switched on (and "LFOs" when it
// is left empty), without each macro with an empty name, no link switched
// on and its value at the default (not a meter), and without the macros'
// empty names. `stripped` keeps the mark: a state of this saver that lacks
// those parts.
inline std::vector<uint8_t> EarlierSaverForm(const std::vector<uint8_t>& chunk, bool stripped = false) {
  YXmlNode document;
  Load(chunk, document);
  if (!stripped) document.RemoveAttribute(YHashedName::FromAscii("EveryModulationElement"));
  if (YXmlNode* lfos = document.FindSubItem(YString("LFOs"))) {
    for (YXmlNode* lfo = lfos->GetFirstSubItem(); lfo != nullptr;) {
      YXmlNode* next = lfo->GetNext();
      if (EnabledLinks(*lfo) == 0) lfos->RemoveSubItem(lfo, false);
      lfo = next;
    }
    if (lfos->GetAttributeCount() == 0 && lfos->GetSubItemCount() == 0) document.RemoveSubItem(lfos, false);
  }
  const YHashedName nameKey = YHashedName::FromAscii("Name");
  auto unnamed = [&](const YXmlNode& macro) {
    return !macro.HasAttribute(nameKey) || macro.GetAttribute().ToString().IsEmpty();
  };
  auto needed = [&](const YXmlNode& macro) {
    const YHashedName mode = YHashedName::FromAscii("Mode");
    return !unnamed(macro) || EnabledLinks(macro) > 0 || macro.HasAttribute(YHashedName::FromAscii("Value")) ||
           (macro.HasAttribute(mode) && macro.GetAttribute().ToString() == YString("Meter"));
  };
  if (YXmlNode* macros = document.FindSubItem(YString("MultiParameters"))) {
    for (YXmlNode* macro = macros->GetFirstSubItem(); macro != nullptr;) {
      YXmlNode* next = macro->GetNext();
      if (!needed(*macro)) {
        macros->RemoveSubItem(macro, false);
      } else if (unnamed(*macro)) {
        macro->RemoveAttribute(nameKey);
      }
      macro = next;
    }
  }
  return Save(document);
}

// What is wrong with a state of the earlier saver (EarlierSaverForm of
// `saved`, the random modulator switched off) loaded into a new instance:
// `again` is saved from it and `heard` its render, `expected` the saving
// instance's render, `filled` saved from a new instance given the form
// stripped but marked. Each fault a line; none when it loaded as it sounded.
inline std::vector<std::string> EarlierStateFaults(const std::vector<uint8_t>& saved,
                                                   const std::vector<uint8_t>& again,
                                                   const std::vector<uint8_t>& filled, const std::vector<float>& heard,
                                                   const std::vector<float>& expected) {
  std::vector<std::string> faults;
  const int32_t on = EnabledModulatorLinks(again, RandomModulator);
  if (on != 0) faults.push_back("the modulator's links switched on: " + std::to_string(on));
  if (again != saved) faults.push_back("saved again, not the saving instance's state");
  if (EnabledModulatorLinks(filled, RandomModulator) != 1) faults.push_back("the stripped state not filled");
  double level = 0.0;
  const double difference = PeakDifferenceDb(heard, expected, level);
  if (level <= 1e-3) faults.push_back("no sine came through");
  if (difference >= -100.0) faults.push_back("the output " + std::to_string(difference) + " dB from the saving one's");
  return faults;
}

// The earlier saver's state through a host, on three new instances: the
// saving one loads the fresh state with the random modulator switched off
// (RandomModulatorSwitchedOff) and saves it; the loading one gets it in the
// earlier saver's form, the stripped one that form with the mark kept.
// `load(instance, bytes)` loads a chunk and returns what the instance then
// saves; `render(instance)` returns what a sine comes out as. The faults
// (EarlierStateFaults).
template <typename Instance, typename LoadChunk, typename RenderSine>
std::vector<std::string> LoadEarlierState(const std::vector<uint8_t>& fresh, Instance& saving, Instance& loading,
                                          Instance& stripped, LoadChunk load, RenderSine render) {
  const std::vector<uint8_t> saved = load(saving, RandomModulatorSwitchedOff(fresh));
  const std::vector<uint8_t> again = load(loading, EarlierSaverForm(saved));
  const std::vector<uint8_t> filled = load(stripped, EarlierSaverForm(saved, true));
  const std::vector<float> heard = render(loading);
  return EarlierStateFaults(saved, again, filled, heard, render(saving));
}

// What the envelope follower drives: the "Value" of the random modulator's
// link (its first modulator's "Parameter 1 Value"), stored as "#Value" on that
// link; 0 when not stored (the chunk stores it once it left its default).
inline double FollowerDrivenValue(const std::vector<uint8_t>& chunk) {
  YXmlNode document;
  Load(chunk, document);
  const YXmlNode* lfos = document.FindSubItem(YString("LFOs"));
  const YXmlNode* random = lfos != nullptr ? lfos->FindSubItem(YString("LFO0")) : nullptr;
  const YXmlNode* link = random != nullptr ? random->FindSubItem(YString("Parameter")) : nullptr;
  const YHashedName key = YHashedName::FromAscii("#Value");
  if (link == nullptr || !link->HasAttribute(key)) return 0.0;
  return link->GetAttribute().GetDouble();
}

// The kernel thread ids of this process.
inline std::set<std::string> ThreadsOfProcess() {
  std::set<std::string> threads;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    threads.insert(entry.path().filename().string());
  return threads;
}

// The threads not in `before` that are still there after waiting up to
// `limit` for them to end.
inline std::set<std::string> ThreadsLeftSince(const std::set<std::string>& before,
                                              std::chrono::steady_clock::duration limit) {
  std::set<std::string> left;
  const auto start = std::chrono::steady_clock::now();
  do {
    left.clear();
    for (const std::string& thread : ThreadsOfProcess())
      if (before.count(thread) == 0) left.insert(thread);
    if (left.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() - start < limit);
  return left;
}

}  // namespace ProductChunk
