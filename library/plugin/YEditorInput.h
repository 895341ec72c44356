#pragma once
// YEditorInput: the keyboard and mouse state an open editor reports to its
// plug-in. The editor's controls provide it once they exist; the plug-in asks
// it only while its editor is open.

#include <cstdint>

class YEditorInput {
 public:
  // Modifier bits of GetInputState.
  static constexpr uint32_t AltKey = 0x20;

  virtual ~YEditorInput() = default;
  // The modifier keys and mouse buttons held now.
  virtual uint32_t GetInputState() const = 0;
};
