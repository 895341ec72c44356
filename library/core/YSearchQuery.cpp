#include "core/YSearchQuery.h"

#include <memory>

#include "core/YStringArray.h"

void YSearchQuery::Parse(const YString& text) {
  Clear();
  YStringArray alternatives;
  Split(text, u'|', alternatives, YString());
  for (const YString& alternative : alternatives) {
    YStringArray terms;
    Split(alternative, u'&', terms, YString());
    if (terms.IsEmpty()) continue;
    auto list = std::make_unique<YSearchTermList>();
    for (const YString& term : terms) list->Add(std::make_unique<YTextSearch>(term, false));
    Alternatives.Add(std::move(list));
  }
}

void YSearchQuery::Clear() { Alternatives.DeleteAll(); }

bool YSearchQuery::Matches(YTextView name) const {
  if (Alternatives.IsEmpty()) return true;
  for (const YSearchTermList* terms : Alternatives) {
    bool all = true;
    for (const YTextSearch* term : *terms) {
      if (term->Find(name, 0) < 0) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}
