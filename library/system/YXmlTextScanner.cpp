#include "system/YXmlTextScanner.h"

#include "core/YException.h"

YXmlTextScanner::YXmlTextScanner() noexcept { SetXmlClasses(); }

YXmlTextScanner::YXmlTextScanner(YXmlLineSource* source) noexcept : Source(source) { SetXmlClasses(); }

void YXmlTextScanner::SetSource(YXmlLineSource* source) {
  Source = source;
  Line = YString();
  Position = 0;
  End = false;
  HasLine = false;
}

void YXmlTextScanner::SetText(const YString& text) {
  Source = nullptr;
  Line = text;
  Position = 0;
  End = false;
  HasLine = true;
}

void YXmlTextScanner::SetXmlClasses() {
  for (int code = 0; code < 256; ++code) Classes[code] = code <= 32 ? ClassSeparator : ClassToken;
  for (char16_t c : u"!\"/<=>") {
    if (c) Classes[c] = ClassSingle;
  }
}

void YXmlTextScanner::SetClass(char16_t code, CharClass kind) {
  // Code 0 ends no run when it is a token character; keep it a separator.
  if (code < 256 && !(code == 0 && kind == ClassToken)) Classes[code] = kind;
}

YXmlTextScanner::CharClass YXmlTextScanner::ClassAt(int32_t index) const {
  const char16_t c = At(index);
  if (!Line.IsWide() && c >= 128) return ClassToken;
  return GetClass(c);
}

YTextView YXmlTextScanner::Slice(int32_t start, int32_t count) const {
  const YTextView view = Line.View();
  return view.Wide ? YTextView(view.WideChars() + start, count) : YTextView(view.Narrow() + start, count);
}

bool YXmlTextScanner::Refill() {
  if (Position < Line.GetLength()) return true;
  if (Source && Source->ReadLine(Line)) {
    Position = 0;
    HasLine = true;
    return true;
  }
  Position = Line.GetLength();
  End = true;
  return false;
}

void YXmlTextScanner::RaiseNoEndingDelimiter() {
  End = true;
  ThrowException(YString("Invalid file contents. No ending delimiter found."), YException::StreamData);
}

bool YXmlTextScanner::SkipSeparators() {
  for (;;) {
    if (Position >= Line.GetLength()) {
      if (!Refill()) return false;
      continue;
    }
    if (ClassAt(Position) != ClassSeparator) return true;
    ++Position;
  }
}

YString YXmlTextScanner::NextToken() {
  if (!SkipSeparators()) return YString();
  if (ClassAt(Position) == ClassSingle) return YString::FromView(Slice(Position, 1));
  const int32_t length = Line.GetLength();
  int32_t end = Position;
  while (end < length && ClassAt(end) == ClassToken) ++end;
  YString token = YString::FromView(Slice(Position, end - Position));
  Position = end < length && ClassAt(end) == ClassSeparator ? end + 1 : end;
  return token;
}

char16_t YXmlTextScanner::NextDelimiter() {
  if (!SkipSeparators()) return 0;
  if (ClassAt(Position) != ClassSingle) return 0;
  return At(Position++);
}

char16_t YXmlTextScanner::NextCharacter() {
  if (!SkipSeparators()) return 0;
  return At(Position++);
}

namespace {

// Collapsed reading shared by ReadText and the collapsing ReadUntil.
struct CollapsedText {
  YString Result;
  bool PendingSpace = false;
  void Space() { PendingSpace = true; }
  void Word(YTextView word) {
    if (PendingSpace) Result.Append(u' ');
    PendingSpace = false;
    Result.Append(word);
  }
  YString Finish() {
    if (PendingSpace) Result.Append(u' ');
    PendingSpace = false;
    return static_cast<YString&&>(Result);
  }
};

}  // namespace

YString YXmlTextScanner::ReadText(char16_t delimiter) {
  if (Position >= Line.GetLength() && !Refill()) return YString();
  CollapsedText text;
  for (;;) {
    const int32_t length = Line.GetLength();
    if (Position >= length) {
      // The end of a line is white space between it and the next one.
      if (!Refill()) return text.Finish();
      text.Space();
      continue;
    }
    const char16_t c = At(Position);
    if (c == delimiter) {
      ++Position;
      return text.Finish();
    }
    if (c <= 32) {
      text.Space();
      ++Position;
      continue;
    }
    int32_t end = Position;
    while (end < length && At(end) > 32 && At(end) != delimiter) ++end;
    text.Word(Slice(Position, end - Position));
    Position = end;
  }
}

YString YXmlTextScanner::ReadUntil(char16_t delimiter, bool collapse) {
  if (Position >= Line.GetLength() && !Refill()) return YString();
  if (collapse) {
    CollapsedText text;
    for (;;) {
      const int32_t length = Line.GetLength();
      if (Position >= length) {
        if (!Refill()) RaiseNoEndingDelimiter();
        text.Space();
        continue;
      }
      const char16_t c = At(Position);
      if (c == delimiter) {
        ++Position;
        return text.Finish();
      }
      if (c <= 32) {
        text.Space();
        ++Position;
        continue;
      }
      int32_t end = Position;
      while (end < length && At(end) > 32 && At(end) != delimiter) ++end;
      text.Word(Slice(Position, end - Position));
      Position = end;
    }
  }
  YString result;
  for (;;) {
    const int32_t length = Line.GetLength();
    if (Position >= length) {
      if (!Refill()) RaiseNoEndingDelimiter();
      continue;
    }
    int32_t end = Position;
    while (end < length && At(end) != delimiter) ++end;
    result.Append(Slice(Position, end - Position));
    if (end < length) {
      Position = end + 1;
      return result;
    }
    Position = end;
  }
}

YString YXmlTextScanner::ReadUntilMarker(const YString& marker) {
  if (Position >= Line.GetLength() && !Refill()) return YString();
  YString result;
  for (;;) {
    const int32_t length = Line.GetLength();
    if (Position >= length) {
      if (!Refill()) RaiseNoEndingDelimiter();
      continue;
    }
    if (At(Position) <= 32) {
      ++Position;
      continue;
    }
    int32_t end = Position;
    while (end < length && At(end) > 32) ++end;
    const YString word = YString::FromView(Slice(Position, end - Position));
    const int32_t found = word.FindNoCase(marker.View(), 0);
    if (found < 0) {
      if (!result.IsEmpty()) result.Append(u' ');
      result.Append(word.View());
      Position = end;
      continue;
    }
    if (found > 0) {
      if (!result.IsEmpty()) result.Append(u' ');
      result.Append(Slice(Position, found));
    }
    Position += found + marker.GetLength();
    return result;
  }
}
