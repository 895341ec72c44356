#include "system/YXmlNode.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "system/YMemoryStream.h"
#include "system/YStream.h"
#include "system/YVariantRecord.h"
#include "system/YXmlPool.h"

namespace {

using NodePool = YRecordPool<YXmlNode, XmlPoolPageSize, XmlNodeFirstOffset>;
using AttributePool = YRecordPool<YXmlAttribute, XmlPoolPageSize, XmlAttributeFirstOffset>;

// Sub-item names match over their whole length without case and accents.
bool NamesMatch(const YString& a, const YString& b) { return CompareNoCase(a.View(), b.View()) == 0; }

}  // namespace

YXmlNode* YXmlTree::NextInPreOrder(const YXmlNode* node, const YXmlNode* top) {
  if (node->GetFirstSubItem()) return node->GetFirstSubItem();
  while (node != top) {
    if (node->GetNext()) return node->GetNext();
    node = node->GetParent();
  }
  return nullptr;
}

bool YXmlTree::IsWithin(const YXmlNode* node, const YXmlNode* top) {
  for (; node; node = node->GetParent())
    if (node == top) return true;
  return false;
}

using YXmlTree::IsWithin;
using YXmlTree::NextInPreOrder;

YRecordPoolBase& GetXmlNodePool() {
  // Never destroyed (trees held by static objects may be released at exit),
  // and kept in static storage so that unloading the library leaves no heap
  // block behind; its pages go back at shutdown (ReleaseUnusedPages).
  alignas(NodePool) static unsigned char storage[sizeof(NodePool)];
  static NodePool* const pool = ::new (static_cast<void*>(storage)) NodePool();
  return *pool;
}

YRecordPoolBase& GetXmlAttributePool() {
  alignas(AttributePool) static unsigned char storage[sizeof(AttributePool)];
  static AttributePool* const pool = ::new (static_cast<void*>(storage)) AttributePool();
  return *pool;
}

YFormat& operator<<(YFormat& format, const YHashedName& name) { return format << name.GetName().View(); }

YXmlNodeAttachment::~YXmlNodeAttachment() = default;

// ---------------------------------------------------------------------------
// YXmlAttribute

void* YXmlAttribute::Allocate() { return GetXmlAttributePool().Acquire(); }

void YXmlAttribute::Free(void* record) noexcept { GetXmlAttributePool().Release(record); }

YXmlAttribute* YXmlAttribute::Create(const YHashedName& name, const YVariant& value) {
  void* memory = Allocate();
  try {
    return new (memory) YXmlAttribute(name, value);
  } catch (...) {
    Free(memory);
    throw;
  }
}

void YXmlAttribute::Delete(YXmlAttribute* record) noexcept {
  if (!record) return;
  record->~YXmlAttribute();
  Free(record);
}

// ---------------------------------------------------------------------------
// YXmlAttributeList

YXmlAttributeList::YXmlAttributeList(const YXmlAttributeList& source) { CopyFrom(source); }

YXmlAttributeList& YXmlAttributeList::operator=(const YXmlAttributeList& source) {
  if (this != &source) CopyFrom(source);
  return *this;
}

YXmlAttributeList::YXmlAttributeList(YXmlAttributeList&& other) noexcept
    : First(std::exchange(other.First, nullptr)),
      Last(std::exchange(other.Last, nullptr)),
      Count(std::exchange(other.Count, 0)) {}

YXmlAttributeList& YXmlAttributeList::operator=(YXmlAttributeList&& other) noexcept {
  if (this != &other) {
    Clear(false);
    First = std::exchange(other.First, nullptr);
    Last = std::exchange(other.Last, nullptr);
    Count = std::exchange(other.Count, 0);
  }
  return *this;
}

void YXmlAttributeList::CopyFrom(const YXmlAttributeList& source) {
  if (this == &source) return;
  Clear(false);
  for (const YXmlAttribute* record = source.First; record; record = record->Next)
    Append(YXmlAttribute::Create(record->Name, record->Value));
}

void YXmlAttributeList::Clear(bool unlinkOnly) noexcept {
  YXmlAttribute* record = First;
  First = Last = nullptr;
  Count = 0;
  while (record) {
    YXmlAttribute* next = record->Next;
    record->Previous = record->Next = nullptr;
    if (!unlinkOnly) YXmlAttribute::Delete(record);
    record = next;
  }
}

void YXmlAttributeList::Append(YXmlAttribute* record) noexcept {
  record->Next = nullptr;
  record->Previous = Last;
  if (Last)
    Last->Next = record;
  else
    First = record;
  Last = record;
  ++Count;
}

YXmlAttribute* YXmlAttributeList::Add(const YHashedName& name, const YVariant& value) {
  YXmlAttribute* record = YXmlAttribute::Create(name, value);
  Append(record);
  return record;
}

void YXmlAttributeList::Remove(YXmlAttribute* record, bool keep) noexcept {
  if (!record) return;
  if (record->Previous)
    record->Previous->Next = record->Next;
  else
    First = record->Next;
  if (record->Next)
    record->Next->Previous = record->Previous;
  else
    Last = record->Previous;
  record->Previous = record->Next = nullptr;
  --Count;
  if (!keep) YXmlAttribute::Delete(record);
}

void YXmlAttributeList::MoveAllTo(YXmlAttributeList& target) noexcept {
  if (this == &target || !First) return;
  First->Previous = target.Last;
  if (target.Last)
    target.Last->Next = First;
  else
    target.First = First;
  target.Last = Last;
  target.Count += Count;
  First = Last = nullptr;
  Count = 0;
}

YXmlAttribute* YXmlAttributeList::Find(const YHashedName& name) const {
  const uint32_t hash = name.GetHash();
  for (YXmlAttribute* record = First; record; record = record->Next)
    if (record->Name.GetHash() == hash && record->Name.Compare(name) == 0) return record;
  return nullptr;
}

// ---------------------------------------------------------------------------
// YXmlNode: records and whole nodes

YXmlNode::YXmlNode() noexcept = default;

YXmlNode::YXmlNode(const YString& name) : Name(name) {}

YXmlNode::~YXmlNode() { DestroyContents(); }

void* YXmlNode::Allocate() { return GetXmlNodePool().Acquire(); }

void YXmlNode::Free(void* record) noexcept { GetXmlNodePool().Release(record); }

YXmlNode* YXmlNode::Create(const YString& name) {
  void* memory = Allocate();
  try {
    return new (memory) YXmlNode(name);
  } catch (...) {
    Free(memory);
    throw;
  }
}

void YXmlNode::Delete(YXmlNode* node) noexcept {
  if (!node) return;
  if (node->Parent) node->Parent->Unlink(node);
  node->~YXmlNode();
  Free(node);
}

void YXmlNode::DestroySiblingList(YXmlNode* first) noexcept {
  // The nodes still to destroy form one chain through their next links; a
  // node's sub-items are spliced in front of the chain before the node goes,
  // so no node is destroyed with sub-items and nothing recurses.
  YXmlNode* pending = first;
  while (pending) {
    YXmlNode* node = pending;
    pending = node->NextSibling;
    if (node->FirstSubItem) {
      node->LastSubItem->NextSibling = pending;
      pending = node->FirstSubItem;
      node->FirstSubItem = node->LastSubItem = nullptr;
      node->SubItemCount = 0;
    }
    node->Parent = node->PreviousSibling = node->NextSibling = nullptr;
    node->~YXmlNode();
    Free(node);
  }
}

void YXmlNode::ReleaseAttachment() noexcept {
  YXmlNodeAttachment* object = Attachment;
  const bool owned = AttachmentMark == AttachmentOwned;
  Attachment = nullptr;
  AttachmentMark = AttachmentBorrowed;
  if (owned) delete object;
}

void YXmlNode::SetAttachment(YXmlNodeAttachment* object, bool owned) noexcept {
  if (object != Attachment) ReleaseAttachment();
  Attachment = object;
  AttachmentMark = owned ? AttachmentOwned : AttachmentBorrowed;
}

void YXmlNode::DestroyContents() noexcept {
  if (Parent || FirstSubItem) ForgetSubItemInCaches(nullptr);
  Attributes.Clear(false);
  AttributeCache = nullptr;
  Value.Clear();
  Name = YString();
  FreeSubItems();
}

void YXmlNode::FreeSubItems() noexcept {
  if (FirstSubItem) {
    ForgetSubItemInCaches(nullptr);
    YXmlNode* first = FirstSubItem;
    FirstSubItem = LastSubItem = nullptr;
    SubItemCount = 0;
    DestroySiblingList(first);
  }
  SubItemCache = nullptr;
  ReleaseAttachment();
}

void YXmlNode::Clear() noexcept {
  Value.Clear();
  Attributes.Clear(false);
  AttributeCache = nullptr;
  RemoveAllSubItems();
  SubItemCache = nullptr;
  Flags = uint8_t(Flags & ~UserFlagMask);
}

void YXmlNode::ForgetSubItemInCaches(const YXmlNode* removed) const noexcept {
  // With `removed` set, the caches of this node and its ancestors that point
  // at `removed` or below it are cleared (it is leaving the tree). With null,
  // those that point strictly below this node (its sub-items are going).
  for (const YXmlNode* holder = this; holder; holder = holder->Parent) {
    const YXmlNode* cached = holder->SubItemCache;
    if (!cached) continue;
    const bool gone = removed ? IsWithin(cached, removed) : cached != this && IsWithin(cached, this);
    if (gone) holder->SubItemCache = nullptr;
  }
}

YXmlNode& YXmlNode::CopyFrom(const YXmlNode& source) {
  if (&source == this) return *this;
  if (IsWithin(&source, this)) {
    // The source would be destroyed by the Clear below: copy it aside first.
    YXmlNode copy;
    copy.CopyFrom(source);
    return CopyFrom(copy);
  }
  Clear();
  Name = source.Name;
  Value = source.Value;
  Attributes.CopyFrom(source.Attributes);
  CopySubItems(source, Parent);
  return *this;
}

void YXmlNode::MergeFrom(const YXmlNode& source) {
  if (IsWithin(&source, this)) {
    // Appending to the list being copied would never end: copy it aside.
    YXmlNode copy;
    copy.CopyFrom(source);
    MergeFrom(copy);
    return;
  }
  for (const YXmlAttribute* record = source.Attributes.GetFirst(); record; record = record->GetNext())
    SetAttribute(record->GetName(), record->GetValue());
  CopySubItems(source, Parent);
}

void YXmlNode::CopySubItems(const YXmlNode& source, YXmlNode* parent) {
  Parent = parent;
  if (IsWithin(&source, this)) {
    YXmlNode copy;
    copy.CopyFrom(source);
    CopySubItems(copy, parent);
    return;
  }
  // Pairs of (source node, its copy) whose sub-items are still to be copied.
  std::vector<std::pair<const YXmlNode*, YXmlNode*>> work;
  work.emplace_back(&source, this);
  while (!work.empty()) {
    auto [from, to] = work.back();
    work.pop_back();
    for (const YXmlNode* child = from->FirstSubItem; child; child = child->NextSibling) {
      YXmlNode* copy = Create(child->Name);
      try {
        copy->Value = child->Value;
        copy->Attributes.CopyFrom(child->Attributes);
      } catch (...) {
        Delete(copy);
        throw;
      }
      to->LinkLast(copy);
      if (child->FirstSubItem) work.emplace_back(child, copy);
    }
  }
}

int32_t YXmlNode::CompareTree(const YXmlNode& other) const {
  std::vector<std::pair<const YXmlNode*, const YXmlNode*>> work;
  work.emplace_back(this, &other);
  while (!work.empty()) {
    auto [a, b] = work.back();
    work.pop_back();
    if (a->Attributes.GetCount() != b->Attributes.GetCount() || a->SubItemCount != b->SubItemCount) return 1;
    if (int32_t result = CompareNoCase(a->Name.View(), b->Name.View())) return result;
    if (int32_t result = a->Value.Compare(b->Value)) return result;
    for (const YXmlAttribute* record = a->Attributes.GetFirst(); record; record = record->GetNext()) {
      YXmlAttribute* match = b->Attributes.Find(record->GetName());
      b->AttributeCache = match;
      if (!match) return 1;
      if (int32_t result = record->GetValue().Compare(match->GetValue())) return result;
    }
    // Sub-item pairs go on the stack last first, so they are compared in order.
    const YXmlNode* x = a->LastSubItem;
    const YXmlNode* y = b->LastSubItem;
    for (; x && y; x = x->PreviousSibling, y = y->PreviousSibling) work.emplace_back(x, y);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Value

void YXmlNode::SetValueData(const void* data, int64_t size, bool compress) {
  if (size <= 0) {
    Value.Clear();
    return;
  }
  SetBuffer(Value, data, size, compress);
}

void YXmlNode::WriteValueToStream(YStream& stream, bool decompress) const {
  if (Value.IsEmpty()) return;
  ExtractData(Value, stream, decompress, true, std::numeric_limits<int64_t>::max());
  try {
    stream.Seek(0, YStream::SeekStart);
  } catch (const YException&) {
  }
}

int64_t YXmlNode::ReadValueData(void* buffer, int64_t size, bool decompress, int32_t mode) const {
  if (size < 0) size = 0;
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  if (Value.IsEmpty()) {
    if (mode != ReadStrict && size > 0) std::memset(bytes, 0, size_t(size));
    return 0;
  }
  int64_t delivered = 0;
  try {
    YMemoryStream target;
    target.Attach(buffer, size);
    delivered = ExtractData(Value, target, decompress, true, size);
  } catch (const YException&) {
    if (mode == ReadStrict) throw;
    if (size > 0) std::memset(bytes, 0, size_t(size));
    return 0;
  }
  if (delivered < size) {
    if (mode == ReadStrict) ThrowException(YString("Value doesn't have correct format."));
    if (mode == ReadZeroFill) std::memset(bytes + delivered, 0, size_t(size - delivered));
  }
  return delivered;
}

// ---------------------------------------------------------------------------
// Attributes

YVariant& YXmlNode::SetAttribute(const YHashedName& name, const YVariant& value) {
  if (YXmlAttribute* record = Attributes.Find(name)) {
    record->GetValue() = value;
    return record->GetValue();
  }
  return Attributes.Add(name, value)->GetValue();
}

YVariant& YXmlNode::AddAttribute(const YHashedName& name, const YVariant& value) {
  return Attributes.Add(name, value)->GetValue();
}

bool YXmlNode::HasAttribute(const YHashedName& name) const {
  AttributeCache = Attributes.Find(name);
  return AttributeCache != nullptr;
}

const YVariant& YXmlNode::GetAttribute() const {
  if (!AttributeCache)
    ThrowException(
        YString("There is no attribute in the cache. Previous call "
                "to HasAttribute probably did not succeed."));
  return AttributeCache->GetValue();
}

const YVariant& YXmlNode::GetRequiredAttribute(const YHashedName& name) const {
  const YXmlAttribute* record = Attributes.Find(name);
  if (!record) {
    YFormat format(YString("Could not find required attribute ({0})."));
    format << name;
    ThrowException(format);
  }
  return record->GetValue();
}

YString YXmlNode::GetAttributeText(const YHashedName& name, const YString& defaultText) const {
  if (const YXmlAttribute* record = Attributes.Find(name)) return record->GetValue().ToString();
  return defaultText;
}

void YXmlNode::RemoveAttribute(const YHashedName& name) noexcept {
  if (YXmlAttribute* record = Attributes.Find(name)) RemoveAttributeRecord(record, false);
}

void YXmlNode::RemoveAttributeRecord(YXmlAttribute* record, bool keep) noexcept {
  if (!record) return;
  if (AttributeCache == record) AttributeCache = nullptr;
  Attributes.Remove(record, keep);
}

// ---------------------------------------------------------------------------
// Sub-items

void YXmlNode::LinkLast(YXmlNode* node) noexcept {
  node->Parent = this;
  node->NextSibling = nullptr;
  node->PreviousSibling = LastSubItem;
  if (LastSubItem)
    LastSubItem->NextSibling = node;
  else
    FirstSubItem = node;
  LastSubItem = node;
  ++SubItemCount;
}

void YXmlNode::Unlink(YXmlNode* subItem) noexcept {
  ForgetSubItemInCaches(subItem);
  if (subItem->PreviousSibling)
    subItem->PreviousSibling->NextSibling = subItem->NextSibling;
  else
    FirstSubItem = subItem->NextSibling;
  if (subItem->NextSibling)
    subItem->NextSibling->PreviousSibling = subItem->PreviousSibling;
  else
    LastSubItem = subItem->PreviousSibling;
  subItem->PreviousSibling = subItem->NextSibling = nullptr;
  subItem->Parent = nullptr;
  --SubItemCount;
}

bool YXmlNode::HasSubItem(const YString& name) const {
  SubItemCache = FindSubItem(name);
  return SubItemCache != nullptr;
}

bool YXmlNode::HasSubItemRecursive(const YString& name) const {
  // Pre-order: a node is tested before its sub-items. Every node whose own
  // search would have been entered and failed ends with an empty cache; the
  // nodes on the path to the match hold the match.
  SubItemCache = nullptr;
  for (const YXmlNode* node = FirstSubItem; node; node = NextInPreOrder(node, this)) {
    if (NamesMatch(node->Name, name)) {
      for (const YXmlNode* holder = node->Parent; holder; holder = holder->Parent) {
        holder->SubItemCache = const_cast<YXmlNode*>(node);
        if (holder == this) break;
      }
      return true;
    }
    node->SubItemCache = nullptr;
  }
  return false;
}

YXmlNode& YXmlNode::GetSubItem() const {
  if (!SubItemCache)
    ThrowException(
        YString("There is no subitem in the cache. Previous call to "
                "HasSubItem probably did not succeed."));
  return *SubItemCache;
}

YXmlNode& YXmlNode::GetOrAddSubItem(const YString& name) {
  if (YXmlNode* found = FindSubItem(name)) return *found;
  return AddSubItem(name);
}

YXmlNode& YXmlNode::AddSubItem(const YString& name) {
  YXmlNode* node = Create(name);
  LinkLast(node);
  return *node;
}

void YXmlNode::AppendSubItem(YXmlNode* node) noexcept {
  if (node) LinkLast(node);
}

YXmlNode* YXmlNode::FindSubItem(const YString& name) const {
  for (YXmlNode* node = FirstSubItem; node; node = node->NextSibling)
    if (NamesMatch(node->Name, name)) return node;
  return nullptr;
}

YXmlNode& YXmlNode::GetRequiredSubItem(const YString& name) const {
  YXmlNode* found = FindSubItem(name);
  if (!found) {
    YFormat format(YString("Could not find required subitem ({0})."));
    format << name;
    ThrowException(format);
  }
  return *found;
}

YXmlNode* YXmlNode::FindSubItemByAttribute(const YString& name, const YString& attributeName,
                                           const YVariant& value) const {
  const YHashedName key(attributeName);
  for (YXmlNode* node = FirstSubItem; node; node = node->NextSibling) {
    if (!NamesMatch(node->Name, name)) continue;
    node->AttributeCache = node->Attributes.Find(key);
    if (node->AttributeCache && node->AttributeCache->GetValue().Compare(value) == 0) return node;
  }
  return nullptr;
}

YXmlNode& YXmlNode::GetOrAddSubItemWithAttribute(const YString& name, const YString& attributeName,
                                                 const YVariant& value) {
  if (YXmlNode* found = FindSubItemByAttribute(name, attributeName, value)) return *found;
  YXmlNode& node = AddSubItem(name);
  node.SetAttribute(YHashedName(attributeName), value);
  return node;
}

YXmlNode* YXmlNode::FindSubItemByValue(const YString& name, const YString& text) const {
  const YVariant wanted(text);
  for (YXmlNode* node = FirstSubItem; node; node = node->NextSibling)
    if (NamesMatch(node->Name, name) && node->Value.Compare(wanted) == 0) return node;
  return nullptr;
}

void YXmlNode::RemoveAllSubItems() noexcept {
  if (!FirstSubItem) return;
  ForgetSubItemInCaches(nullptr);
  SubItemCache = nullptr;
  YXmlNode* first = FirstSubItem;
  FirstSubItem = LastSubItem = nullptr;
  SubItemCount = 0;
  DestroySiblingList(first);
}

void YXmlNode::RemoveSubItems(const YString& name) noexcept {
  YXmlNode* node = FirstSubItem;
  while (node) {
    YXmlNode* next = node->NextSibling;
    if (NamesMatch(node->Name, name)) RemoveSubItem(node, false);
    node = next;
  }
}

void YXmlNode::RemoveSubItem(YXmlNode* subItem, bool keep) noexcept {
  if (!subItem || subItem->Parent != this) return;
  Unlink(subItem);
  if (!keep) Delete(subItem);
}

int32_t YXmlNode::CountSubItemsRecursive(const YString& name) const {
  int32_t count = 0;
  for (const YXmlNode* node = FirstSubItem; node; node = NextInPreOrder(node, this))
    if (NamesMatch(node->Name, name)) ++count;
  return count;
}

YXmlNode* YXmlNode::GetRoot() const {
  const YXmlNode* node = this;
  while (node->Parent) node = node->Parent;
  return const_cast<YXmlNode*>(node);
}

// ---------------------------------------------------------------------------
// Iterators

void YXmlSubItemIterator::Begin(const YXmlNode& node, const YString& name) {
  Current = node.GetFirstSubItem();
  NotStarted = true;
  WantedName = name;
}

template <typename Match>
bool YXmlSubItemIterator::Advance(Match match) {
  if (NotStarted)
    NotStarted = false;
  else if (Current)
    Current = Current->GetNext();
  while (Current && !match(Current->GetName())) Current = Current->GetNext();
  return Current != nullptr;
}

bool YXmlSubItemIterator::Next() {
  return Advance([this](const YString& name) { return NamesMatch(name, WantedName); });
}

bool YXmlSubItemIterator::NextWithPrefix() {
  const int32_t length = WantedName.GetLength();
  return Advance([this, length](const YString& name) {
    return name.GetLength() >= length && CompareNoCase(name.View(), WantedName.View(), length) == 0;
  });
}

void YXmlTreeIterator::Begin(const YXmlNode& node) {
  Start = &node;
  Current = const_cast<YXmlNode*>(&node);
  StartPending = true;
  CurrentDepth = 0;
}

bool YXmlTreeIterator::Next() {
  if (StartPending) {
    StartPending = false;
    return Current != nullptr;
  }
  if (!Current) return false;
  if (Current->GetFirstSubItem()) {
    Current = Current->GetFirstSubItem();
    ++CurrentDepth;
    return true;
  }
  const YXmlNode* node = Current;
  while (node != Start) {
    if (node->GetNext()) {
      Current = node->GetNext();
      return true;
    }
    node = node->GetParent();
    --CurrentDepth;
  }
  Current = nullptr;
  CurrentDepth = 0;
  return false;
}
