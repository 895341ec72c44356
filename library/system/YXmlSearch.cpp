#include "system/YXmlSearch.h"

#include <algorithm>
#include <vector>

#include "core/YArray.h"
#include "core/YRandom.h"
#include "core/YStringCompare.h"

namespace {

bool NamesMatch(const YString& a, const YString& b) { return CompareNoCase(a.View(), b.View()) == 0; }

// One draw of the shared random state; the callers read bits of the new state.
bool DrawCoin() { return ((YRandom::NextState() >> 16) & 1) != 0; }
uint32_t DrawThreeBits() { return uint32_t(YRandom::NextState() >> 16) & 7u; }
uint32_t DrawWord() { return uint32_t(YRandom::NextState() >> 16); }

}  // namespace

using YXmlTree::IsWithin;
using YXmlTree::NextInPreOrder;

int32_t CompareNodesByAttribute(const YHashedName& attribute, const YXmlNode& a, const YXmlNode& b) {
  const YString empty;
  const YString x = a.GetAttributeText(attribute, empty);
  const YString y = b.GetAttributeText(attribute, empty);
  return CompareNoCase(x.View(), y.View());
}

int32_t YXmlNode::CountSearchMatches(const YString& name, const YString& firstAttribute,
                                     const YString& secondAttribute, const YTextSearchQuery& query) const {
  const YHashedName first(firstAttribute);
  const YHashedName second(secondAttribute);
  const YString empty;
  int32_t count = 0;
  for (const YXmlNode* node = FirstSubItem; node; node = NextInPreOrder(node, this)) {
    if (!NamesMatch(node->Name, name)) continue;
    YString text = node->GetAttributeText(first, empty);
    text.Append(u' ');
    text.Append(node->GetAttributeText(second, empty).View());
    if (query.Matches(text)) ++count;
  }
  return count;
}

void YXmlNode::SortSubItemsByAttribute(const YString& attributeName) {
  if (SubItemCount < 2) return;
  // Each key is read once; a stable sort keeps equal keys in their order,
  // which is the order the pairwise exchange sort of the list would give.
  const YHashedName key(attributeName);
  const YString empty;
  struct Entry {
    YString Key;
    YXmlNode* Node;
  };
  std::vector<Entry> entries;
  entries.reserve(size_t(SubItemCount));
  for (YXmlNode* node = FirstSubItem; node; node = node->NextSibling)
    entries.push_back(Entry{node->GetAttributeText(key, empty), node});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return CompareNoCase(a.Key.View(), b.Key.View()) < 0; });
  std::vector<YXmlNode*> order;
  order.reserve(entries.size());
  for (const Entry& entry : entries) order.push_back(entry.Node);
  RelinkSubItems(order.data(), int32_t(order.size()));
}

void YXmlNode::SortSubItemsByName() {
  if (SubItemCount < 2) return;
  YArray<YXmlNode*, 16> order;
  for (YXmlNode* node = FirstSubItem; node; node = node->NextSibling) order.Add(node);
  order.Sort([](const YXmlNode* left, const YXmlNode* right) {
    return CompareNoCase(left->Name.View(), right->Name.View()) > 0;
  });
  RelinkSubItems(order.GetData(), order.GetCount());
}

void YXmlNode::MoveSubItem(int32_t from, int32_t to) {
  if (from == to || SubItemCount < 2 || from < 0 || from >= SubItemCount) return;
  YArray<YXmlNode*, 16> order;
  for (YXmlNode* node = FirstSubItem; node; node = node->NextSibling) order.Add(node);
  YXmlNode* moved = order[from];
  order.RemoveAt(from);
  const int32_t place = to <= 0 ? 0 : (to < order.GetCount() ? to : order.GetCount());
  order.InsertAt(place, moved);
  RelinkSubItems(order.GetData(), order.GetCount());
}

void YXmlNode::RelinkSubItems(YXmlNode* const* order, int32_t count) noexcept {
  YXmlNode* previous = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    order[i]->PreviousSibling = previous;
    if (previous) previous->NextSibling = order[i];
    previous = order[i];
  }
  previous->NextSibling = nullptr;
  FirstSubItem = order[0];
  LastSubItem = order[count - 1];
}

void YXmlNode::RandomMerge(YXmlNode& source, bool recursive) {
  if (&source == this) return;
  if (IsWithin(&source, this) || IsWithin(this, &source)) {
    // Consuming a tree that contains the target (or the reverse) would destroy
    // nodes still in use: merge from a copy instead.
    YXmlNode copy;
    copy.CopyFrom(source);
    RandomMerge(copy, recursive);
    return;
  }
  // The merge of a sub-item pair runs as its own frame, so any depth is safe;
  // the draws come in the same order as a recursive merge would make them.
  struct Frame {
    YXmlNode* Target;
    YXmlNode* Source;
    YXmlNode* Current = nullptr;  // the target sub-item being walked
    YXmlNode* Partner = nullptr;  // its source partner while a nested merge runs
    bool Started = false;
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{this, &source});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    YXmlNode* target = frame.Target;
    YXmlNode* from = frame.Source;
    YXmlNode* current = frame.Current;
    if (!frame.Started) {
      frame.Started = true;
      if (DrawCoin()) target->Value = from->Value;
      current = target->FirstSubItem;
    } else if (frame.Partner) {
      // The nested merge of (current, partner) has finished.
      from->RemoveSubItem(frame.Partner, false);
      frame.Partner = nullptr;
      current = current->NextSibling;
    }

    YXmlNode* descendTarget = nullptr;
    YXmlNode* descendSource = nullptr;
    while (current) {
      YXmlNode* p = current;
      const bool sameNext = p->NextSibling && NamesMatch(p->NextSibling->Name, p->Name);
      YXmlNode* q = from->FindSubItem(p->Name);
      if (!q) {
        current = p->NextSibling;
        continue;
      }
      const uint32_t k = DrawThreeBits();
      if (k == 1) {
        p->CopyFrom(*q);
      } else if (k == 2 && sameNext) {
        if (DrawCoin()) {
          current = p->NextSibling;
          target->RemoveSubItem(p, false);
          from->RemoveSubItem(q, false);
          continue;
        }
        target->AddSubItem(q->Name).CopyFrom(*q);
      } else if (k >= 2 && recursive) {
        descendTarget = p;
        descendSource = q;
        break;
      }
      from->RemoveSubItem(q, false);
      current = p->NextSibling;
    }

    if (descendTarget) {
      frame.Current = descendTarget;
      frame.Partner = descendSource;
      stack.push_back(Frame{descendTarget, descendSource});  // `frame` is not used after this
      continue;
    }

    // Source sub-items without a partner arrive without their own sub-items.
    for (const YXmlNode* rest = from->FirstSubItem; rest; rest = rest->NextSibling) {
      if (!DrawCoin()) continue;
      YXmlNode& added = target->AddSubItem(rest->Name);
      added.Value = rest->Value;
      added.Attributes.CopyFrom(rest->Attributes);
    }
    for (const YXmlAttribute* record = from->Attributes.GetFirst(); record; record = record->GetNext())
      if (DrawWord() % 3 == 0) target->SetAttribute(record->GetName(), record->GetValue());
    stack.pop_back();
  }
}
