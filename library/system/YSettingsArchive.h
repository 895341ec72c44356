#pragma once
// YSettingsArchive: what every Store operation receives: the direction flags
// and the node whose attributes and sub-items are written or read. One Store
// function serves both directions and asks the archive which one it is.
//
//   void YThing::Store(const YSettingsArchive& archive) {
//     if (archive.IsStoring()) archive.GetNode().SetAttribute(Key,
//     YVariant(Gain)); else if (archive.GetNode().HasAttribute(Key)) Gain =
//     archive.GetNode().GetAttribute().GetDouble();
//   }

#include <cstdint>

class YXmlNode;

class YSettingsArchive {
 public:
  // Bit 0: set when writing into the node, clear when reading from it.
  static constexpr uint8_t Storing = 0x01;
  // Bit 1: the document names stored parameters in the current "#" form.
  static constexpr uint8_t CurrentNaming = 0x02;
  // The two bits a sub-archive inherits.
  static constexpr uint8_t InheritedBits = Storing | CurrentNaming;

  YSettingsArchive(uint8_t flags, YXmlNode& node) noexcept : Flags(flags), Node(&node) {}

  bool IsStoring() const { return (Flags & Storing) != 0; }
  bool IsLoading() const { return (Flags & Storing) == 0; }
  bool HasCurrentNaming() const { return (Flags & CurrentNaming) != 0; }
  void SetCurrentNaming(bool on) { Flags = uint8_t(on ? Flags | CurrentNaming : Flags & ~CurrentNaming); }

  uint8_t GetFlags() const { return Flags; }
  void SetFlags(uint8_t flags) { Flags = flags; }
  YXmlNode& GetNode() const { return *Node; }

  // An archive on a sub-item with the same direction and naming bits.
  YSettingsArchive ForSubItem(YXmlNode& child) const {
    return YSettingsArchive(uint8_t(Flags & InheritedBits), child);
  }
  // An archive on a sub-item that keeps only the direction bit (what a store
  // into a fresh sub-item passes on).
  YSettingsArchive ForSubItemDirectionOnly(YXmlNode& child) const {
    return YSettingsArchive(uint8_t(Flags & Storing), child);
  }

 private:
  uint8_t Flags;
  YXmlNode* Node;
};
