#pragma once
// YX11Compose: dead keys and the Compose key, composed from the user's
// compose table without an input method.
//
// The table is the one of the user's locale as the environment names it
// (LC_ALL, then LC_CTYPE, then LANG; "C" when none is set), read, never
// set: a plug-in must not change the host's process locale. Each key press
// is fed in: a key that starts or continues a sequence types nothing, the
// key that ends one types the composed text, a key that breaks one types
// nothing, and every other key types its own text. Without a table (no
// compose file for the locale) every key passes.

#include <cstdint>
#include <string>

struct xkb_context;
struct xkb_compose_table;
struct xkb_compose_state;

class YX11Compose {
 public:
  enum class Step { Pass, Swallow, Composed };

  YX11Compose();
  explicit YX11Compose(const std::string& locale);
  ~YX11Compose();
  YX11Compose(const YX11Compose&) = delete;
  YX11Compose& operator=(const YX11Compose&) = delete;

  // The locale the environment names for character handling.
  static std::string UserLocale();
  bool HasTable() const { return state != nullptr; }

  // Feeds the KeySym a press typed; Composed puts the text in text (UTF-8).
  Step Feed(uint32_t keySym, std::string& text);
  // Forgets a sequence in progress (the keyboard went elsewhere).
  void Reset();

 private:
  xkb_context* context = nullptr;
  xkb_compose_table* table = nullptr;
  xkb_compose_state* state = nullptr;
};
