#include "core/YVariant.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "core/YBase64.h"
#include "core/YBuffer.h"
#include "core/YCodec.h"
#include "core/YException.h"
#include "core/YNumberText.h"
#include "core/YStringCompare.h"
#include "platform/YPlatformNumbers.h"

namespace {

// Floating-point values closer than this compare equal.
constexpr double CompareTolerance = 1e-10;
// Decimals of a float and significant digits of a double written as text.
constexpr int8_t FloatDecimals = 6;
constexpr int8_t DoubleDigits = 12;

// The processor's double-to-int64 conversion: round to nearest, ties to even;
// NaN and values outside the int64 range give INT64_MIN (as cvtsd2si does).
int64_t RoundToInt64(double value) {
  constexpr double Limit = 9223372036854775808.0;  // 2^63
  if (!(value >= -Limit && value < Limit)) return std::numeric_limits<int64_t>::min();
  return int64_t(std::nearbyint(value));
}

// The nearest float, with magnitudes beyond the float range going to infinity
// as the processor rounds them (a plain cast of such a value is undefined).
float ToNearestFloat(double value) {
  // Halfway between the largest float and 2^128: from here on, rounding gives infinity.
  constexpr double Overflow = 0x1.ffffffp127;
  if (value >= Overflow) return std::numeric_limits<float>::infinity();
  if (value <= -Overflow) return -std::numeric_limits<float>::infinity();
  return float(value);
}

int32_t ToleranceTest(double difference) {
  if (difference < -CompareTolerance) return -1;
  if (difference > CompareTolerance) return 1;
  return 0;
}

template <typename T>
int32_t Order(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

using namespace YVariantRecordTags;

constexpr char DataRangeNotAvailable[] = "Data range not available.";

static_assert(std::endian::native == std::endian::little, "records are little-endian and read in place");

// A little-endian number of the record data at offset, after its range check.
template <typename T>
T ReadLittleEndian(const YBuffer& data, int64_t offset) {
  data.CheckRange(offset, int64_t(sizeof(T)));
  T value;
  std::memcpy(&value, data.GetData() + offset, sizeof(T));
  return value;
}

// The counted UTF-8 form of a text record, whole: the writer takes it for
// texts holding a zero character, which the codec's decoding would end at.
YString DecodeCountedUtf8(const unsigned char* bytes, int32_t count) {
  const YCodec& utf8 = *YCodec::Find(YString("utf8"));
  if (std::memchr(bytes, 0, size_t(count)) == nullptr) return utf8.Decode(YBuffer::Borrow(bytes, count));
  YString text;
  int32_t start = 0;
  for (int32_t i = 0; i <= count; ++i) {
    if (i < count && bytes[i] != 0) continue;
    if (i > start) text.Append(utf8.Decode(YBuffer::Borrow(bytes + start, i - start)).View());
    if (i < count) text.Append(u'\0');
    start = i + 1;
  }
  return text;
}

}  // namespace

// ---- construction, copy, release ----

YVariant::YVariant() noexcept : VariantType(TypeText), Number{}, Text(), Block(nullptr) {}

YVariant::YVariant(int64_t value) noexcept : YVariant() {
  VariantType = TypeInt64;
  SetNumberBytes(&value, sizeof(value));
}

YVariant::YVariant(int32_t value) noexcept : YVariant() {
  VariantType = TypeInt32;
  SetNumberBytes(&value, sizeof(value));
}

YVariant::YVariant(int16_t value) noexcept : YVariant() {
  VariantType = TypeInt16;
  SetNumberBytes(&value, sizeof(value));
}

YVariant::YVariant(int8_t value) noexcept : YVariant() {
  VariantType = TypeInt8;
  SetNumberBytes(&value, sizeof(value));
}

YVariant::YVariant(bool value) noexcept : YVariant(int8_t(value ? 1 : 0)) {}

YVariant::YVariant(float value) noexcept : YVariant() {
  VariantType = TypeFloat;
  SetNumberBytes(&value, sizeof(value));
}

YVariant::YVariant(double value) noexcept : YVariant() {
  VariantType = TypeDouble;
  SetNumberBytes(&value, sizeof(value));
}

YVariant::YVariant(const YString24& text) : VariantType(TypeText), Number{}, Text(text), Block(nullptr) {}

YVariant::YVariant(const YString& text) : VariantType(TypeText), Number{}, Text(text), Block(nullptr) {}

YVariant YVariant::FromText(YTextView text) { return YVariant(YString24::FromView(text)); }

YVariant::YVariant(const YVariant& source) : VariantType(TypeText), Number{}, Text(), Block(nullptr) {
  CopyFrom(source);
}

YVariant& YVariant::operator=(const YVariant& source) {
  if (this == &source) return *this;
  Clear();
  CopyFrom(source);
  return *this;
}

YVariant::~YVariant() { DropBlock(); }

// Expects an empty text. The block is copied first: when that raises, the
// value is still the empty text.
void YVariant::CopyFrom(const YVariant& source) {
  if (source.VariantType == TypeBlock && source.Block) CopyBlockFrom(*source.Block);
  VariantType = source.VariantType;
  std::memcpy(Number, source.Number, sizeof(Number));
  if (source.VariantType == TypeText) Text = source.Text;
}

void YVariant::Clear() {
  DropBlock();
  VariantType = TypeText;
  Text = YString24();
}

void YVariant::SetNumberBytes(const void* bytes, int32_t count) { std::memcpy(Number, bytes, size_t(count)); }

template <typename T>
T YVariant::NumberAs() const {
  static_assert(sizeof(T) <= sizeof(Number));
  T value;
  std::memcpy(&value, Number, sizeof(T));
  return value;
}

// ---- getters ----

bool YVariant::GetBool() const {
  switch (VariantType) {
    case TypeInt64:
      return NumberAs<int64_t>() != 0;
    case TypeInt32:
      return NumberAs<int32_t>() != 0;
    case TypeInt16:
      return NumberAs<int16_t>() != 0;
    case TypeInt8:
      return NumberAs<int8_t>() != 0;
    case TypeFloat:
      return std::fabs(double(NumberAs<float>())) >= CompareTolerance;
    case TypeDouble:
      return std::fabs(NumberAs<double>()) >= CompareTolerance;
    case TypeText:
      return ReadInteger<int8_t>(Text.View()) != 0;
    default:
      return false;
  }
}

uint16_t YVariant::GetWord() const {
  switch (VariantType) {
    case TypeInt64:
      return uint16_t(NumberAs<int64_t>());
    case TypeInt32:
      return uint16_t(NumberAs<int32_t>());
    case TypeInt16:
      return uint16_t(NumberAs<int16_t>());
    case TypeInt8:
      return uint16_t(int16_t(NumberAs<int8_t>()));
    case TypeFloat:
      return uint16_t(PlatformRoundToInt32(double(NumberAs<float>())));
    case TypeDouble:
      return uint16_t(PlatformRoundToInt32(NumberAs<double>()));
    case TypeText:
      return ReadInteger<uint16_t>(Text.View());
    default:
      return 0;
  }
}

int32_t YVariant::GetInt() const {
  switch (VariantType) {
    case TypeInt64:
      return int32_t(NumberAs<int64_t>());
    case TypeInt32:
      return NumberAs<int32_t>();
    case TypeInt16:
      return NumberAs<int16_t>();
    case TypeInt8:
      return NumberAs<int8_t>();
    case TypeFloat:
      return PlatformRoundToInt32(double(NumberAs<float>()));
    case TypeDouble:
      return PlatformRoundToInt32(NumberAs<double>());
    case TypeText:
      return ReadInteger<int32_t>(Text.View());
    default:
      return 0;
  }
}

int64_t YVariant::GetInt64() const {
  switch (VariantType) {
    case TypeInt64:
      return NumberAs<int64_t>();
    case TypeInt32:
      return NumberAs<int32_t>();
    case TypeInt16:
      return NumberAs<int16_t>();
    case TypeInt8:
      return NumberAs<int8_t>();
    // Rounded in 64 bits: a 32-bit rounding would turn 3e9 into INT32_MIN.
    case TypeFloat:
      return RoundToInt64(double(NumberAs<float>()));
    case TypeDouble:
      return RoundToInt64(NumberAs<double>());
    case TypeText:
      return ReadInteger<int64_t>(Text.View());
    default:
      return 0;
  }
}

float YVariant::GetFloat() const {
  switch (VariantType) {
    case TypeInt64:
      return float(NumberAs<int64_t>());
    case TypeInt32:
      return float(NumberAs<int32_t>());
    case TypeInt16:
      return float(NumberAs<int16_t>());
    case TypeInt8:
      return float(NumberAs<int8_t>());
    case TypeFloat:
      return NumberAs<float>();
    case TypeDouble:
      return ToNearestFloat(NumberAs<double>());
    case TypeText:
      return ToNearestFloat(ReadDouble(Text.View()));
    default:
      return 0.0f;
  }
}

double YVariant::GetDouble() const {
  switch (VariantType) {
    case TypeInt64:
      return double(NumberAs<int64_t>());
    case TypeInt32:
      return NumberAs<int32_t>();
    case TypeInt16:
      return NumberAs<int16_t>();
    case TypeInt8:
      return NumberAs<int8_t>();
    case TypeFloat:
      return NumberAs<float>();
    case TypeDouble:
      return NumberAs<double>();
    case TypeText:
      return ReadDouble(Text.View());
    default:
      return 0.0;
  }
}

// ---- text ----

void YVariant::ToString(YString& result) const {
  switch (VariantType) {
    case TypeInt64:
    case TypeInt32:
    case TypeInt16:
    case TypeInt8:
      FormatInteger(result, GetInt64(), 10, 0, u' ');
      return;
    case TypeFloat:
      FormatDouble(result, double(NumberAs<float>()), FloatDecimals);
      return;
    case TypeDouble:
      FormatDouble(result, NumberAs<double>(), DoubleDigits);
      return;
    case TypeText:
      result = YString(Text);
      return;
    case TypeBlock:
      BlockToString(result);
      return;
    default:
      result = YString();
      return;
  }
}

YString YVariant::ToString() const {
  YString result;
  ToString(result);
  return result;
}

bool YVariant::IsEmpty() const {
  if (VariantType == TypeText) return Text.IsEmpty();
  if (VariantType == TypeBlock) return BlockSize() == 0;
  return false;
}

void YVariant::AppendText(YTextView text) {
  if (VariantType != TypeText) {
    DropBlock();
    VariantType = TypeText;
    Text = YString24::FromView(text);
    return;
  }
  Text.Append(text);
}

// ---- comparison ----

int32_t YVariant::Compare(const YVariant& other) const {
  const bool textual = VariantType == TypeText || VariantType == TypeBlock || other.VariantType == TypeText ||
                       other.VariantType == TypeBlock;
  if (VariantType == other.VariantType) {
    switch (VariantType) {
      case TypeInt64:
        return Order(NumberAs<int64_t>(), other.NumberAs<int64_t>());
      case TypeInt32:
        return Order(NumberAs<int32_t>(), other.NumberAs<int32_t>());
      case TypeInt16:
        return Order(NumberAs<int16_t>(), other.NumberAs<int16_t>());
      case TypeInt8:
        return Order(NumberAs<int8_t>(), other.NumberAs<int8_t>());
      case TypeFloat:
        return ToleranceTest(double(NumberAs<float>() - other.NumberAs<float>()));
      case TypeDouble:
        return ToleranceTest(NumberAs<double>() - other.NumberAs<double>());
      case TypeText:
        return CompareNoAccents(Text.View(), other.Text.View());
      case TypeBlock:
        return CompareBlocks(other);
      default:
        return 0;
    }
  }
  if (textual || !IsNumber() || !other.IsNumber()) {
    const YString mine = ToString();
    const YString theirs = other.ToString();
    return CompareNoAccents(mine.View(), theirs.View());
  }
  return ToleranceTest(GetDouble() - other.GetDouble());
}

// ---- blocks ----

void YVariant::DropBlock() {
  YBuffer* block = Block;
  Block = nullptr;
  YBufferPool::Global().Delete(block);
}

YBuffer& YVariant::NewBlock(bool compressed) {
  DropBlock();
  Text = YString24();
  Block = YBufferPool::Global().New();
  VariantType = TypeBlock;
  const int64_t flag = compressed ? 1 : 0;
  SetNumberBytes(&flag, sizeof(flag));
  return *Block;
}

void YVariant::CopyBlockFrom(const YBuffer& source) {
  // Copy first, so that a failed allocation leaves no half-made record.
  YBuffer copy(source);
  YBuffer* record = YBufferPool::Global().New();
  *record = std::move(copy);
  DropBlock();
  Block = record;
}

void YVariant::SetBlock(const void* bytes, int64_t length, bool compressed) {
  YBuffer copy(length);
  if (length > 0) std::memcpy(copy.GetData(), bytes, size_t(length));
  NewBlock(compressed) = std::move(copy);
}

void YVariant::TakeBlock(void* bytes, int64_t length, bool compressed) {
  YBuffer taken = YBuffer::Own(bytes, length);
  NewBlock(compressed) = std::move(taken);
}

void YVariant::BorrowBlock(const void* bytes, int64_t length, bool compressed) {
  YBuffer borrowed = YBuffer::Borrow(bytes, length);
  NewBlock(compressed) = std::move(borrowed);
}

int64_t YVariant::BlockSize() const { return Block ? Block->GetSize() : 0; }

int32_t YVariant::CompareBlocks(const YVariant& other) const {
  const int64_t size = BlockSize();
  const int64_t otherSize = other.BlockSize();
  if (size != otherSize) return size < otherSize ? -1 : 1;
  if (size == 0) return 0;
  const int result = std::memcmp(Block->GetData(), other.Block->GetData(), size_t(size));
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void YVariant::BlockToString(YString& result) const {
  const int64_t size = BlockSize();
  const int64_t characters = 1 + (size + 2) / 3 * 4;
  // A text holds at most 2^31 - 1 characters; larger blocks cannot be shown.
  if (characters > int64_t(std::numeric_limits<int32_t>::max()) - 16) throw std::bad_alloc();
  result = YString();
  result.Reserve(int32_t(characters));
  char16_t* chars = result.MutableChars();
  chars[0] = u'$';
  if (size > 0) Base64Encode(Block->GetData(), size, chars + 1);
  result.SetLength(int32_t(characters));
}

// ---- binary record ----

int64_t YVariant::ReadRecord(const YBuffer& data, int64_t position) {
  Clear();
  std::memset(Number, 0, sizeof(Number));
  const unsigned char tag = ReadLittleEndian<unsigned char>(data, position);
  const int64_t payload = position + 1;
  switch (tag) {
    case TagInt8: {
      const int8_t value = ReadLittleEndian<int8_t>(data, payload);
      VariantType = TypeInt8;
      SetNumberBytes(&value, sizeof(value));
      return payload + 1;
    }
    case TagInt16: {
      const int16_t value = ReadLittleEndian<int16_t>(data, payload);
      VariantType = TypeInt16;
      SetNumberBytes(&value, sizeof(value));
      return payload + 2;
    }
    case TagInt32: {
      const int32_t value = ReadLittleEndian<int32_t>(data, payload);
      VariantType = TypeInt32;
      SetNumberBytes(&value, sizeof(value));
      return payload + 4;
    }
    case TagInt64: {
      const int64_t value = ReadLittleEndian<int64_t>(data, payload);
      VariantType = TypeInt64;
      SetNumberBytes(&value, sizeof(value));
      return payload + 8;
    }
    case TagFloat: {
      const float value = ReadLittleEndian<float>(data, payload);
      VariantType = TypeFloat;
      SetNumberBytes(&value, sizeof(value));
      return payload + 4;
    }
    case TagDouble: {
      const double value = ReadLittleEndian<double>(data, payload);
      VariantType = TypeDouble;
      SetNumberBytes(&value, sizeof(value));
      return payload + 8;
    }
    case TagLatin1Text: {
      // Bounded search: raises when no zero byte follows inside the data.
      const int64_t length = data.GetStringLength(payload);
      if (length > int64_t(std::numeric_limits<int32_t>::max())) ThrowException(YString(DataRangeNotAvailable));
      const char* chars = reinterpret_cast<const char*>(data.GetData() + payload);
      Text = YString24::FromView(YTextView(chars, int32_t(length)));
      return payload + length + 1;
    }
    case TagUtf8Text: {
      const int32_t count = ReadLittleEndian<int32_t>(data, payload);
      data.CheckRange(payload + 4, count);
      Text = YString24(DecodeCountedUtf8(data.GetData() + payload + 4, count));
      return payload + 4 + count;
    }
    case TagBlock32:
    case TagCompressedBlock32:
    case TagBlock64:
    case TagCompressedBlock64: {
      const bool wide = tag == TagBlock64 || tag == TagCompressedBlock64;
      const int64_t size = wide ? ReadLittleEndian<int64_t>(data, payload) : ReadLittleEndian<int32_t>(data, payload);
      const int64_t start = payload + (wide ? 8 : 4);
      data.CheckRange(start, size);
      SetBlock(data.GetData() + start, size, tag == TagCompressedBlock32 || tag == TagCompressedBlock64);
      return start + size;
    }
    default:
      ThrowException(YString("Unknown variant type."));
  }
}
