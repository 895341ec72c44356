#pragma once
// The settings tree: every document of the framework (settings, presets,
// descriptions, configuration, resource indexes) is a tree of YXmlNode in
// memory. A node has a name, one typed value, an ordered list of attributes
// keyed by hashed names, and an ordered list of sub-items. The text and binary
// forms are only ways of storing the tree; they live in their own files.
//
// Reading code asks in two steps, with a one-entry cache per node between them:
//
//   static const YHashedName Gain = YHashedName::FromAscii("Gain");
//   if (node.HasAttribute(Gain)) value = node.GetAttribute().GetDouble();
//   if (node.HasSubItem(YString("Band"))) Load(node.GetSubItem());
//
// Sub-item and attribute records come from two process-wide pools (YXmlPool.h)
// and are created and destroyed only through the operations here. A root is
// an ordinary object owned by its creator (member, local, or heap object); its
// destructor releases the whole tree.
//
// Depth: every whole-tree operation here (copy, merge, compare, destroy,
// search, iterators) walks with an explicit stack on the heap, so trees of any
// depth are safe on small thread stacks. Readers of outside documents refuse
// documents nested deeper than MaxDepth.
//
// One thread works on a tree at a time; the pools lock themselves.

#include <cstdint>

#include "core/YString.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"

class YFormat;
class YStream;
class YXmlNode;
class YTextSearchQuery;

// ---------------------------------------------------------------------------
// Attributes

// One attribute: its links in the owning list, its name and its value.
class YXmlAttribute {
 public:
  // Raw pool memory for one record, not initialised; and its return. Most
  // code uses Create and Delete instead.
  static void* Allocate();
  static void Free(void* record) noexcept;

  // A new record from the pool with null links, a copy of the name (the hash
  // as stored) and a copy of the value. If copying fails the record goes back
  // to the pool before the exception leaves.
  static YXmlAttribute* Create(const YHashedName& name, const YVariant& value);
  // Destroys the record's name and value and returns it to the pool. The
  // record must not be in a list.
  static void Delete(YXmlAttribute* record) noexcept;

  const YHashedName& GetName() const { return Name; }
  const YVariant& GetValue() const { return Value; }
  YVariant& GetValue() { return Value; }
  YXmlAttribute* GetPrevious() const { return Previous; }
  YXmlAttribute* GetNext() const { return Next; }

 private:
  friend class YXmlAttributeList;
  YXmlAttribute(const YHashedName& name, const YVariant& value) : Name(name), Value(value) {}
  ~YXmlAttribute() = default;

  YXmlAttribute* Previous = nullptr;
  YXmlAttribute* Next = nullptr;
  YHashedName Name;
  YVariant Value;
};

// The ordered attribute list of a node (or of a parser's pending tag). It owns
// its records. Several attributes of one name may stand in it; every lookup
// finds the first.
class YXmlAttributeList {
 public:
  YXmlAttributeList() noexcept = default;
  YXmlAttributeList(const YXmlAttributeList& source);
  YXmlAttributeList& operator=(const YXmlAttributeList& source);
  // Takes over the other list's records; the other list is left empty.
  YXmlAttributeList(YXmlAttributeList&& other) noexcept;
  YXmlAttributeList& operator=(YXmlAttributeList&& other) noexcept;
  ~YXmlAttributeList() { Clear(false); }

  // Destroys this list's records, then appends a copy of every source record
  // in order.
  void CopyFrom(const YXmlAttributeList& source);
  // With unlinkOnly, every record's links are cleared and the records are
  // left alone (they now belong to the caller); otherwise every record is
  // destroyed and returned to the pool. The list ends empty.
  void Clear(bool unlinkOnly = false) noexcept;

  // Appends a record that is in no list; the list owns it afterwards.
  void Append(YXmlAttribute* record) noexcept;
  // Appends a new record without looking for an existing one of that name
  // (what the readers do); returns it.
  YXmlAttribute* Add(const YHashedName& name, const YVariant& value);
  // Unlinks the record; unless keep is set it is destroyed and returned to the
  // pool, else it belongs to the caller with null links.
  void Remove(YXmlAttribute* record, bool keep) noexcept;
  // Moves every record, in order, to the end of the target (relinked, not
  // copied); this list ends empty.
  void MoveAllTo(YXmlAttributeList& target) noexcept;

  // The first record of that name, or null.
  YXmlAttribute* Find(const YHashedName& name) const;

  YXmlAttribute* GetFirst() const { return First; }
  YXmlAttribute* GetLast() const { return Last; }
  int32_t GetCount() const { return Count; }
  bool IsEmpty() const { return Count == 0; }

 private:
  YXmlAttribute* First = nullptr;
  YXmlAttribute* Last = nullptr;
  int32_t Count = 0;
};

// ---------------------------------------------------------------------------
// Nodes

// Base of objects that code attaches to a node. An attachment the node owns
// is destroyed with the node's contents; copies never take attachments over.
class YXmlNodeAttachment {
 public:
  virtual ~YXmlNodeAttachment();
};

class YXmlNode {
 public:
  // The deepest nesting the readers accept from outside documents (the root
  // is depth 1); deeper documents raise a YException.
  static constexpr int32_t MaxDepth = 1000;

  // Flag bits of the node's users; the model clears them when it creates,
  // copies or clears a node and never reads them.
  static constexpr uint8_t UserFlag0 = 0x01;
  static constexpr uint8_t UserFlag1 = 0x02;
  static constexpr uint8_t UserFlagMask = UserFlag0 | UserFlag1;
  // UserFlag0 on a root: the tree is a preset being loaded or saved (the
  // preset code and the envelope editor's preview set it).
  static constexpr uint8_t PresetDocument = UserFlag0;

  // Ownership marks of the attachment.
  static constexpr int32_t AttachmentBorrowed = 0;
  static constexpr int32_t AttachmentOwned = 2;

  // ReadValueData modes.
  enum ReadMode : int32_t {
    ReadStrict = 0,     // fewer bytes than asked raise "Value doesn't have correct format."
    ReadAvailable = 1,  // returns what there is, the rest of the buffer untouched
    ReadZeroFill = 2,   // returns what there is, the rest of the buffer zeroed
  };

  // An empty root: empty name, empty text value, nothing attached.
  YXmlNode() noexcept;
  explicit YXmlNode(const YString& name);
  // Releases the contents. A node still linked into a parent must be removed
  // with RemoveSubItem or Delete instead.
  ~YXmlNode();
  YXmlNode(const YXmlNode&) = delete;
  YXmlNode& operator=(const YXmlNode&) = delete;

  // ---- pool records ----
  // Raw pool memory for one node record and its return (contents destroyed).
  static void* Allocate();
  static void Free(void* record) noexcept;
  // A new unlinked node from the pool with the given name (empty value, no
  // attributes, no sub-items). A failure returns the record to the pool.
  static YXmlNode* Create(const YString& name);
  // For a pool node: unlinks it from its parent when it has one, destroys its
  // contents and returns it to the node pool. Never for a root object.
  static void Delete(YXmlNode* node) noexcept;

  // ---- whole node ----
  // Releases everything the node holds (owned attachment, attributes, value,
  // name, every sub-item); the node is left empty but keeps its links.
  void DestroyContents() noexcept;
  // Destroys every sub-item and releases an owned attachment; name, value and
  // attributes stay.
  void FreeSubItems() noexcept;
  // Value emptied, attributes and sub-items destroyed, caches and user flags
  // cleared; the name, the links and the attachment stay.
  void Clear() noexcept;
  // Deep copy of name, value, attributes and sub-items; this node keeps its
  // place in its tree, its attachment is left alone. Returns this node.
  YXmlNode& CopyFrom(const YXmlNode& source);
  // Sets the source's attributes on this node (same names overwritten, new
  // ones appended) and appends copies of its sub-items. Name and value stay.
  void MergeFrom(const YXmlNode& source);
  // 0 when both trees are equal: same counts, names (no case, no accents),
  // values, attributes by name (in any order) and sub-items in order.
  // Leaves the other trees' attribute caches as the search left them.
  int32_t CompareTree(const YXmlNode& other) const;
  // Sets this node's parent to `parent`, then appends deep copies of the
  // source's sub-items.
  void CopySubItems(const YXmlNode& source, YXmlNode* parent);

  // ---- name and value ----
  const YString& GetName() const { return Name; }
  void SetName(const YString& name) { Name = name; }
  const YVariant& GetValue() const { return Value; }
  YVariant& GetValue() { return Value; }
  void SetValue(const YVariant& value) { Value = value; }

  // The value becomes a binary block with a copy of the bytes, held
  // zlib-compressed with compress; a size of 0 or less empties the value.
  void SetValueData(const void* data, int64_t size, bool compress);
  // Writes the value's payload into the stream and seeks it to 0 (a failing
  // seek is ignored). An empty value writes nothing; a number raises
  // "Not a buffer variant.".
  void WriteValueToStream(YStream& stream, bool decompress) const;
  // Copies at most size payload bytes into the buffer and returns how many
  // (see ReadMode for short payloads and failures).
  int64_t ReadValueData(void* buffer, int64_t size, bool decompress, int32_t mode) const;

  // ---- attributes ----
  // Replaces the value of the first attribute of that name, else appends a
  // new one; returns the stored value. The attribute cache is not changed.
  YVariant& SetAttribute(const YHashedName& name, const YVariant& value);
  // Appends a new attribute without looking for one of that name (readers).
  YVariant& AddAttribute(const YHashedName& name, const YVariant& value);
  // Finds the first attribute of that name and keeps it in the cache.
  bool HasAttribute(const YHashedName& name) const;
  // The cached attribute's value; raises "There is no attribute in the cache.
  // Previous call to HasAttribute probably did not succeed." when empty.
  const YVariant& GetAttribute() const;
  // The first attribute of that name; raises "Could not find required
  // attribute ({0})." The cache is not touched.
  const YVariant& GetRequiredAttribute(const YHashedName& name) const;
  // The first such attribute's value as text, else a copy of the default.
  YString GetAttributeText(const YHashedName& name, const YString& defaultText) const;
  // The first attribute record of that name, or null; no cache.
  YXmlAttribute* FindAttribute(const YHashedName& name) const { return Attributes.Find(name); }
  // Removes and destroys the first attribute of that name, if any.
  void RemoveAttribute(const YHashedName& name) noexcept;
  // Unlinks one of this node's records (destroyed unless kept); clears the
  // cache when it pointed there.
  void RemoveAttributeRecord(YXmlAttribute* record, bool keep) noexcept;
  const YXmlAttributeList& GetAttributes() const { return Attributes; }
  // Direct access for readers that move records in. Code that removes records
  // through it must call ForgetCaches.
  YXmlAttributeList& GetAttributes() { return Attributes; }
  int32_t GetAttributeCount() const { return Attributes.GetCount(); }

  // ---- sub-items (names compared whole, without case and accents) ----
  // Finds the first sub-item of that name and keeps it in the cache.
  bool HasSubItem(const YString& name) const;
  // Depth-first, pre-order search of the whole subtree; the caches of the
  // nodes on the path to the node found are filled.
  bool HasSubItemRecursive(const YString& name) const;
  // The cached sub-item; raises "There is no subitem in the cache. Previous
  // call to HasSubItem probably did not succeed." when empty.
  YXmlNode& GetSubItem() const;
  // The first sub-item of that name, else a new empty one appended last.
  YXmlNode& GetOrAddSubItem(const YString& name);
  // Appends a new empty sub-item without looking for one of that name.
  YXmlNode& AddSubItem(const YString& name);
  // Links an unlinked pool node (from Create, or removed with keep) as the
  // last sub-item; this node owns it afterwards.
  void AppendSubItem(YXmlNode* node) noexcept;
  // The first sub-item of that name or null; no cache.
  YXmlNode* FindSubItem(const YString& name) const;
  // Raises "Could not find required subitem ({0})." when missing.
  YXmlNode& GetRequiredSubItem(const YString& name) const;
  // The first sub-item of that name whose attribute of that name equals the
  // value (YVariant::Compare), else a new sub-item carrying that attribute.
  YXmlNode& GetOrAddSubItemWithAttribute(const YString& name, const YString& attributeName, const YVariant& value);
  YXmlNode* FindSubItemByAttribute(const YString& name, const YString& attributeName, const YVariant& value) const;
  // The first sub-item of that name whose value equals the text.
  YXmlNode* FindSubItemByValue(const YString& name, const YString& text) const;
  void RemoveAllSubItems() noexcept;
  void RemoveSubItems(const YString& name) noexcept;
  // Unlinks a sub-item of this node; unless keep is set it is destroyed and
  // returned to the pool, else it belongs to the caller (see Delete).
  void RemoveSubItem(YXmlNode* subItem, bool keep) noexcept;
  // Number of nodes of that name below this node at any depth.
  int32_t CountSubItemsRecursive(const YString& name) const;

  YXmlNode* GetFirstSubItem() const { return FirstSubItem; }
  YXmlNode* GetLastSubItem() const { return LastSubItem; }
  int32_t GetSubItemCount() const { return SubItemCount; }
  YXmlNode* GetNext() const { return NextSibling; }
  YXmlNode* GetPrevious() const { return PreviousSibling; }
  YXmlNode* GetParent() const { return Parent; }
  // The top of the tree this node stands in (the node itself for a root).
  YXmlNode* GetRoot() const;

  // Clears both caches of this node.
  void ForgetCaches() const noexcept {
    AttributeCache = nullptr;
    SubItemCache = nullptr;
  }

  // ---- flags and attachment ----
  uint8_t GetFlags() const { return Flags; }
  void SetFlags(uint8_t flags) { Flags = flags; }
  // Attaches an object (owned: destroyed with the contents). A previously
  // owned attachment is destroyed first.
  void SetAttachment(YXmlNodeAttachment* object, bool owned) noexcept;
  YXmlNodeAttachment* GetAttachment() const { return Attachment; }
  bool OwnsAttachment() const { return AttachmentMark == AttachmentOwned; }

  // ---- search, sort, random merge (YXmlSearch.cpp) ----
  // Counts the nodes below this one named `name` whose first attribute text,
  // one space and second attribute text match the query.
  int32_t CountSearchMatches(const YString& name, const YString& firstAttribute, const YString& secondAttribute,
                             const YTextSearchQuery& query) const;
  // Stable sort of the sub-items by the text of one attribute (no case, no
  // accents; a missing attribute sorts as the empty text).
  void SortSubItemsByAttribute(const YString& attributeName);
  // Stable sort of the sub-items by their element names (no case, no
  // accents); equal names keep their order.
  void SortSubItemsByName();
  // Moves the sub-item at position from (counted from 0) to position to: the
  // front for to <= 0, before the sub-item then at to, else the end. Nothing
  // when from equals to, lies outside the sub-items or there are fewer than 2.
  void MoveSubItem(int32_t from, int32_t to);
  // Mixes the source tree into this one element by element, drawing from the
  // process-wide random state; consumes the source's matched sub-items.
  void RandomMerge(YXmlNode& source, bool recursive);

 private:
  // Links the sub-items anew in the given order (all of them, count >= 1).
  void RelinkSubItems(YXmlNode* const* order, int32_t count) noexcept;

  // Creation steps of a new node: unlinked, empty, with the name.
  void InitialiseRecord(const YString& name);
  void LinkLast(YXmlNode* node) noexcept;
  void Unlink(YXmlNode* subItem) noexcept;
  void ReleaseAttachment() noexcept;
  // Clears the sub-item caches of this node and its ancestors that point at
  // the node or anything in its subtree.
  void ForgetSubItemInCaches(const YXmlNode* removed) const noexcept;
  // Destroys a detached list of siblings with their subtrees (no recursion).
  static void DestroySiblingList(YXmlNode* first) noexcept;

  YXmlNode* PreviousSibling = nullptr;
  YXmlNode* NextSibling = nullptr;
  YXmlNode* Parent = nullptr;
  YXmlNode* FirstSubItem = nullptr;
  YXmlNode* LastSubItem = nullptr;
  int32_t SubItemCount = 0;
  YString Name;
  YVariant Value;
  YXmlAttributeList Attributes;
  mutable YXmlAttribute* AttributeCache = nullptr;
  mutable YXmlNode* SubItemCache = nullptr;
  uint8_t Flags = 0;
  int32_t AttachmentMark = AttachmentBorrowed;
  YXmlNodeAttachment* Attachment = nullptr;
};

// Walks over whole trees without recursion, so deep documents cannot exhaust the stack.
namespace YXmlTree {
// The next node after `node` in a pre-order walk of the subtree of `top`
// (top itself excluded from the result), or null at the end.
YXmlNode* NextInPreOrder(const YXmlNode* node, const YXmlNode* top);
// True when `node` is `top` or stands anywhere below it.
bool IsWithin(const YXmlNode* node, const YXmlNode* top);
}  // namespace YXmlTree

// Inserts the name's text at the next placeholder.
YFormat& operator<<(YFormat& format, const YHashedName& name);

// ---------------------------------------------------------------------------
// Iterators

// Walks the sub-items of one node that carry one name (or begin with it).
//
//   YXmlSubItemIterator it(node, YString("preset"));
//   while (it.Next()) Use(*it.GetCurrent());
//
// The iterator does not change the tree; the current node may be changed by
// its owner, but not removed while the walk goes on.
class YXmlSubItemIterator {
 public:
  YXmlSubItemIterator() = default;
  YXmlSubItemIterator(const YXmlNode& node, const YString& name) { Begin(node, name); }

  // Positions before the node's first sub-item and remembers the name.
  void Begin(const YXmlNode& node, const YString& name);
  // Advances to the next sub-item whose whole name equals the name.
  bool Next();
  // Advances to the next sub-item whose name begins with the name.
  bool NextWithPrefix();
  YXmlNode* GetCurrent() const { return Current; }

 private:
  template <typename Match>
  bool Advance(Match match);

  YXmlNode* Current = nullptr;
  bool NotStarted = false;
  YString WantedName;
};

// Walks a node and its whole subtree in pre-order: a node before its
// sub-items, sub-items in order. The walk follows the tree's own links, so any
// depth is safe and nothing is allocated. The tree must not change shape
// during the walk.
class YXmlTreeIterator {
 public:
  YXmlTreeIterator() = default;
  explicit YXmlTreeIterator(const YXmlNode& node) { Begin(node); }

  void Begin(const YXmlNode& node);
  // Visits the next node (the starting node first); false at the end.
  bool Next();
  YXmlNode* GetCurrent() const { return Current; }
  // Depth of the current node below the starting node (0 for the start).
  int32_t GetDepth() const { return CurrentDepth; }

 private:
  const YXmlNode* Start = nullptr;
  YXmlNode* Current = nullptr;
  bool StartPending = false;
  int32_t CurrentDepth = 0;
};
