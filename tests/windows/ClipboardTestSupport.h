// A window system whose clipboard is a text in memory, for tests of what
// is copied and pasted.
#pragma once

#include "core/YString.h"
#include "windows/RecordingWindowSystem.h"
#include "windows/YClipboard.h"

namespace ClipboardTest {

class MemoryClipboard : public YClipboardBackend {
 public:
  void SetText(const YString& text) override { Text = text; }
  YString GetText() override { return Text; }
  YString Text;
};

class ClipboardSystem : public RecordingWindowSystem {
 public:
  YClipboardBackend* GetClipboard() override { return &Memory; }
  MemoryClipboard Memory;
};

}  // namespace ClipboardTest
