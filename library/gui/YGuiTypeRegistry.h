#pragma once
// YGuiTypeRegistry: the names a GUI description may use, each with the
// factory that builds what it names. Two tables that never mix:
// - the element table: the 47 names of layouts ("grid", "left" ...) and
//   controls ("panel", "knob" ...), whose entries build under a parent
//   control what an element describes;
// - the value-type table: the 30 names of value types ("int", "frequency",
//   "stdicon" ...), whose entries make the value of a value control's "value"
//   and "maxvalue" sub-elements.
//
// Names match regardless of the case of A-Z. A name is hashed once with the
// settings tree's name hash (YHashedName::HashOf); its low bits pick a bucket
// (32 element buckets, 8 value buckets), and each bucket is kept sorted by
// the full hash as an unsigned number, then by the name ignoring case and
// accents, so a lookup is one hash and a binary search of a few entries that
// allocates nothing.
//
// There is one registry per process, built on first use by
// EnsureGuiTypeRegistry and never changed afterwards. It is read on the GUI
// thread only, under the global GUI lock, and has no lock of its own.

#include <cstdint>
#include <memory>

#include "core/YPointerArray.h"
#include "core/YString.h"

class YControl;
class YValue;
class YXmlNode;

// A registered name with its hash; the registry owns it.
class YGuiTypeName {
 public:
  // Copies the name (the built-in names are lower case).
  explicit YGuiTypeName(const YString& name);
  virtual ~YGuiTypeName();
  YGuiTypeName(const YGuiTypeName&) = delete;
  YGuiTypeName& operator=(const YGuiTypeName&) = delete;

  const YString& GetName() const { return Name; }
  uint32_t GetHash() const { return Hash; }

 private:
  YString Name;
  uint32_t Hash;
};

// An element name: a layout or a control.
class YGuiTypeEntry : public YGuiTypeName {
 public:
  using YGuiTypeName::YGuiTypeName;

  // Builds what the element describes under the parent control, which owns
  // it afterwards. addToLayout is set for elements inside a layout element:
  // a control then goes into the parent's last layout. Exceptions of the
  // constructors and loaders pass through.
  virtual void Create(YControl* parent, const YXmlNode& node, bool addToLayout) = 0;
};

// A value-type name.
class YGuiValueTypeEntry : public YGuiTypeName {
 public:
  using YGuiTypeName::YGuiTypeName;

  // A new value with the type's initial settings, then its definition read
  // from the node.
  virtual std::unique_ptr<YValue> Create(const YXmlNode& node) = 0;
};

class YGuiTypeRegistry {
 public:
  static constexpr int32_t ElementBucketCount = 32;
  static constexpr int32_t ValueBucketCount = 8;
  // The built-in names.
  static constexpr int32_t BuiltInElementCount = 47;
  static constexpr int32_t BuiltInValueTypeCount = 30;

  // Registers the built-in names: the element names, then the value types.
  // A failure part way deletes what was registered and passes on.
  YGuiTypeRegistry();
  // Both tables empty (for tests of the tables themselves).
  struct Empty {};
  explicit YGuiTypeRegistry(Empty) {}
  YGuiTypeRegistry(const YGuiTypeRegistry&) = delete;
  YGuiTypeRegistry& operator=(const YGuiTypeRegistry&) = delete;
  // The value types go first, then the elements.
  ~YGuiTypeRegistry() = default;

  // Takes the entry over and puts it in its bucket. A name already present
  // is not refused: the new entry goes beside the equal one.
  void Register(std::unique_ptr<YGuiTypeEntry> entry);
  void RegisterValueType(std::unique_ptr<YGuiValueTypeEntry> entry);

  // The element entry of the node's name, or none.
  YGuiTypeEntry* Find(const YXmlNode& node) const;
  YGuiTypeEntry* FindElement(YTextView name) const;
  YGuiValueTypeEntry* FindValueType(YTextView name) const;

  // The value that the node's "type" names, built from the node; none for a
  // type not in the value-type table. A node without "type" raises "Could
  // not find required attribute (type).".
  std::unique_ptr<YValue> CreateValue(const YXmlNode& node) const;

  int32_t GetElementCount() const { return ElementCount; }
  int32_t GetValueTypeCount() const { return ValueTypeCount; }
  // The bucket of a name in each table.
  static int32_t ElementBucketOf(uint32_t hash) { return int32_t(hash & (ElementBucketCount - 1)); }
  static int32_t ValueBucketOf(uint32_t hash) { return int32_t(hash & (ValueBucketCount - 1)); }
  // The bucket contents, for tests and diagnostics.
  const YPointerArray<YGuiTypeEntry>& GetElementBucket(int32_t index) const { return Elements[index]; }
  const YPointerArray<YGuiValueTypeEntry>& GetValueBucket(int32_t index) const { return ValueTypes[index]; }

 private:
  // Members in this order, so that destruction deletes the value types first.
  YPointerArray<YGuiTypeEntry> Elements[ElementBucketCount];
  int32_t ElementCount = 0;
  YPointerArray<YGuiValueTypeEntry> ValueTypes[ValueBucketCount];
  int32_t ValueTypeCount = 0;
};

// Builds the process's registry when there is none. A failure leaves none.
void EnsureGuiTypeRegistry();
// The process's registry, built first when there is none.
YGuiTypeRegistry& GetGuiTypeRegistry();
// Deletes the process's registry (the next use builds a fresh one); for the
// framework's shutdown and for tests.
void ReleaseGuiTypeRegistry();

// Builds the node's sub-elements under the parent, in document order, each
// through its element entry; names not in the element table are skipped.
// Control descriptions pass addToLayout false, layout elements true.
void CreateDescriptionElements(YControl* parent, const YXmlNode& node, bool addToLayout);

// Makes a control of a registered control name under the parent (with an
// empty name) and gives it the name's fixed settings; the factory then loads
// the description and places the control.
using YGuiControlMaker = YControl* (*)(YControl* parent);
// Gives a built-in control name its maker: the layers above the control
// framework, where most control classes live, wire theirs through it. Until
// then the element of that name is skipped like an unknown one. False for a
// name that is not a built-in control name.
bool SetGuiControlMaker(YTextView name, YGuiControlMaker make);

// The built-in names, registered in this order by the registry's
// constructor (YGuiElementFactories.cpp, YGuiValueTypes.cpp).
void RegisterGuiElementFactories(YGuiTypeRegistry& registry);
void RegisterGuiValueTypes(YGuiTypeRegistry& registry);
