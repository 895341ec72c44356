#pragma once
// Texts that pass between the AAX host and a plug-in: 8-bit, zero-terminated.
// AAX_IString is what both sides see; AAX_CString is the one implementation.

#include <cstdint>
#include <string>
#include <string_view>

class AAX_IString {
 public:
  virtual ~AAX_IString() = default;
  virtual uint32_t Length() const = 0;
  // The text; never null.
  virtual const char* Get() const = 0;
  // Replaces the text; null sets the empty text.
  virtual void Set(const char* text) = 0;
};

class AAX_CString : public AAX_IString {
 public:
  AAX_CString() = default;
  AAX_CString(const char* text) : Text(text ? text : "") {}
  explicit AAX_CString(std::string_view text) : Text(text) {}
  explicit AAX_CString(const AAX_IString& other) : Text(other.Get()) {}

  uint32_t Length() const override { return uint32_t(Text.size()); }
  const char* Get() const override { return Text.c_str(); }
  void Set(const char* text) override { Text = text ? text : ""; }

  void Set(std::string_view text) { Text = text; }
  void Clear() { Text.clear(); }
  void Append(std::string_view text) { Text += text; }
  // Keeps the first `length` characters (no change when already shorter; a
  // negative length empties the text).
  void Truncate(int32_t length) {
    if (length < 0) length = 0;
    if (Text.size() > size_t(length)) Text.resize(size_t(length));
  }
  std::string_view View() const { return Text; }
  const std::string& StdString() const { return Text; }

  bool operator==(const char* other) const { return Text == std::string_view(other ? other : ""); }
  bool operator==(std::string_view other) const { return Text == other; }
  bool operator==(const AAX_CString& other) const { return Text == other.Text; }

 private:
  std::string Text;
};
