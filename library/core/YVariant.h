#pragma once
// YVariant: the tagged value held by every attribute and element of the
// settings tree: an integer of one of four widths, a float, a double, a text or
// a binary block. The typed getters convert between the types by one fixed
// table, so a value written as one type reads back sensibly as any other.
//
// The operations that need streams (compressing a block, extracting one into a
// stream, writing the binary record into a YBX writer) live beside the streams
// in system/YVariantRecord.h.

#include <cstdint>

#include "core/YString.h"

class YBuffer;

class YVariant {
 public:
  // Type codes (their values are part of the stored form).
  enum Type : int32_t {
    TypeInt64 = 0,
    TypeInt32 = 1,
    TypeInt16 = 2,
    TypeInt8 = 3,
    TypeFloat = 4,
    TypeDouble = 5,
    TypeText = 6,
    TypeBlock = 7,
  };

  // An empty text.
  YVariant() noexcept;
  explicit YVariant(int64_t value) noexcept;
  explicit YVariant(int32_t value) noexcept;
  explicit YVariant(int16_t value) noexcept;
  explicit YVariant(int8_t value) noexcept;
  // Truth values are stored as the 8-bit integer 0 or 1.
  explicit YVariant(bool value) noexcept;
  explicit YVariant(float value) noexcept;
  explicit YVariant(double value) noexcept;
  explicit YVariant(const YString24& text);
  explicit YVariant(const YString& text);
  // A copy of any text.
  static YVariant FromText(YTextView text);

  // The text is shared; a block is copied into a new owned block.
  YVariant(const YVariant& source);
  YVariant& operator=(const YVariant& source);
  ~YVariant();

  // An empty text; the number bytes are left as they are.
  void Clear();

  int32_t GetType() const { return VariantType; }
  bool IsNumber() const { return VariantType >= TypeInt64 && VariantType <= TypeDouble; }

  // ---- typed getters (never raise) ----
  bool GetBool() const;
  uint16_t GetWord() const;
  int32_t GetInt() const;
  int64_t GetInt64() const;
  float GetFloat() const;
  double GetDouble() const;

  // The value as text: integers in decimal, floats with six decimals, doubles
  // with twelve significant digits, texts as they are, blocks as "$" and base64.
  void ToString(YString& result) const;
  YString ToString() const;

  // True for a text of length 0 and a block of size 0; never for a number.
  bool IsEmpty() const;

  // Appends to a text value; any other value becomes the text.
  void AppendText(YTextView text);

  // 0 when equal (numbers within 1e-10), else negative or positive by order.
  int32_t Compare(const YVariant& other) const;

  // ---- text and block access ----
  const YString24& GetText() const { return Text; }
  // The block of a type-7 value; null for every other type.
  const YBuffer* GetBlock() const { return Block; }
  // For a block: true when its bytes are zlib data.
  bool IsCompressed() const { return VariantType == TypeBlock && Number[0] != 0; }
  // Makes the value a block holding a copy of `length` bytes (a length of 0
  // gives an empty block), with the compressed flag as given.
  void SetBlock(const void* bytes, int64_t length, bool compressed);
  // Makes the value a block that takes over memory allocated with std::malloc
  // (freed with std::free when the value drops it).
  void TakeBlock(void* bytes, int64_t length, bool compressed);
  // Makes the value a block that refers to someone else's bytes without owning
  // them; copies of the value own copies of the bytes.
  void BorrowBlock(const void* bytes, int64_t length, bool compressed);

  // ---- binary record ----
  // Reads the value record that starts at `position` of `data` into this value
  // and returns the position after it. Raises "Unknown variant type." for an
  // unknown tag and "Data range not available." (or the terminated-string
  // error of an "s" text) when the record does not lie wholly inside the data;
  // nothing is read past the data.
  int64_t ReadRecord(const YBuffer& data, int64_t position);

  // The raw eight number bytes (types 0 to 5 keep their value at the start;
  // a block keeps its compressed flag in the first byte).
  const uint8_t* GetNumberBytes() const { return Number; }

 private:
  void DropBlock();
  void CopyBlockFrom(const YBuffer& source);
  // A fresh empty block record (the previous one dropped), type 7 with the flag.
  YBuffer& NewBlock(bool compressed);
  int64_t BlockSize() const;
  int32_t CompareBlocks(const YVariant& other) const;
  void BlockToString(YString& result) const;
  void SetNumberBytes(const void* bytes, int32_t count);
  template <typename T>
  T NumberAs() const;
  void CopyFrom(const YVariant& source);

  int32_t VariantType;
  alignas(8) uint8_t Number[8];
  YString24 Text;
  YBuffer* Block;
};

// The tag byte that starts each value record.
namespace YVariantRecordTags {
inline constexpr unsigned char TagInt8 = '1';
inline constexpr unsigned char TagInt16 = '2';
inline constexpr unsigned char TagInt32 = '4';
inline constexpr unsigned char TagInt64 = '8';
inline constexpr unsigned char TagFloat = 'f';
inline constexpr unsigned char TagDouble = 'd';
inline constexpr unsigned char TagLatin1Text = 's';
inline constexpr unsigned char TagUtf8Text = 'u';
inline constexpr unsigned char TagBlock32 = 'b';
inline constexpr unsigned char TagCompressedBlock32 = 'z';
inline constexpr unsigned char TagBlock64 = 'B';
inline constexpr unsigned char TagCompressedBlock64 = 'Z';
}  // namespace YVariantRecordTags
