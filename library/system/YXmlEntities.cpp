#include "system/YXmlEntities.h"

#include <cstring>

#include "core/YStringCompare.h"

namespace {

constexpr YXmlEntityTable::Entity EntityList[YXmlEntityTable::EntityCount] = {
    {u'&', "amp"}, {u'<', "lt"}, {u'>', "gt"}, {u'\'', "apos"}, {u'"', "quot"}, {u'\n', "#10"},
};

// The entity text of a character, or null when it needs none.
const char* EntityNameOf(char16_t c) {
  switch (c) {
    case u'&':
      return "amp";
    case u'<':
      return "lt";
    case u'>':
      return "gt";
    case u'\'':
      return "apos";
    case u'"':
      return "quot";
    case u'\n':
      return "#10";
    default:
      return nullptr;
  }
}

}  // namespace

struct YXmlEntityTable::EscapeLookup {
  bool Flags[256] = {};
  YString Texts[256];
};

const YXmlEntityTable::Entity* YXmlEntityTable::GetEntities() { return EntityList; }

YXmlEntityTable::YXmlEntityTable() noexcept = default;
YXmlEntityTable::~YXmlEntityTable() = default;

void YXmlEntityTable::BuildLookup() {
  auto lookup = std::make_unique<EscapeLookup>();
  for (const Entity& entity : EntityList) {
    YString text = YString::FromCString("&");
    text.Append(YTextView(entity.Name, int32_t(std::strlen(entity.Name))));
    text.Append(u';');
    lookup->Flags[entity.Character] = true;
    lookup->Texts[entity.Character] = text;
  }
  Lookup = std::move(lookup);
}

void YXmlEntityTable::DropLookup() noexcept { Lookup.reset(); }

YString YXmlEntityTable::Escape(YString text) const {
  const YTextView view = text.View();
  int32_t first = 0;
  while (first < view.Length && !EntityNameOf(view[first])) ++first;
  if (first == view.Length) return text;  // nothing to escape: no copy

  YString result;
  result.Reserve(view.Length + 16);
  int32_t runStart = 0;
  auto flushRun = [&](int32_t end) {
    if (end > runStart) {
      result.Append(view.Wide ? YTextView(view.WideChars() + runStart, end - runStart)
                              : YTextView(view.Narrow() + runStart, end - runStart));
    }
  };
  for (int32_t i = first; i < view.Length; ++i) {
    const char16_t c = view[i];
    if (Lookup) {
      if (c >= 256 || !Lookup->Flags[c]) continue;
      flushRun(i);
      result.Append(Lookup->Texts[c].View());
    } else {
      const char* name = EntityNameOf(c);
      if (!name) continue;
      flushRun(i);
      result.Append(u'&');
      result.Append(YTextView(name, int32_t(std::strlen(name))));
      result.Append(u';');
    }
    runStart = i + 1;
  }
  flushRun(view.Length);
  return result;
}

YString YXmlEntityTable::Unescape(YString text) const {
  const YTextView view = text.View();
  int32_t first = 0;
  while (first < view.Length && view[first] != u'&') ++first;
  if (first == view.Length) return text;

  YString result;
  result.Reserve(view.Length);
  int32_t runStart = 0;
  auto flushRun = [&](int32_t end) {
    if (end > runStart) {
      result.Append(view.Wide ? YTextView(view.WideChars() + runStart, end - runStart)
                              : YTextView(view.Narrow() + runStart, end - runStart));
    }
  };
  int32_t i = first;
  while (i < view.Length) {
    if (view[i] != u'&') {
      ++i;
      continue;
    }
    const Entity* match = nullptr;
    int32_t nameLength = 0;
    for (const Entity& entity : EntityList) {
      const int32_t length = int32_t(std::strlen(entity.Name));
      if (i + 1 + length > view.Length) continue;
      bool same = true;
      for (int32_t j = 0; j < length && same; ++j)
        same = FoldNoCase(view[i + 1 + j]) == FoldNoCase(char16_t(entity.Name[j]));
      if (same) {
        match = &entity;
        nameLength = length;
        break;
      }
    }
    if (!match) {
      ++i;
      continue;
    }
    flushRun(i);
    result.Append(match->Character);
    // The "&", the name and the one unit after it (the ";") go.
    i += 1 + nameLength;
    if (i < view.Length) ++i;
    runStart = i;
  }
  flushRun(view.Length);
  return result;
}

YString EscapeXmlText(const YString& text) {
  static const YXmlEntityTable table;
  return table.Escape(text);
}
