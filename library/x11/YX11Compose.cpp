#include "x11/YX11Compose.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

YX11Compose::YX11Compose() : YX11Compose(UserLocale()) {}

YX11Compose::YX11Compose(const std::string& locale) {
  context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (context == nullptr) return;
  table = xkb_compose_table_new_from_locale(context, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (table != nullptr) state = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
}

YX11Compose::~YX11Compose() {
  xkb_compose_state_unref(state);
  xkb_compose_table_unref(table);
  xkb_context_unref(context);
}

std::string YX11Compose::UserLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

YX11Compose::Step YX11Compose::Feed(uint32_t keySym, std::string& text) {
  if (state == nullptr || keySym == 0) return Step::Pass;
  // Modifier keys do not take part in a sequence.
  if (xkb_compose_state_feed(state, keySym) == XKB_COMPOSE_FEED_IGNORED) return Step::Pass;
  switch (xkb_compose_state_get_status(state)) {
    case XKB_COMPOSE_COMPOSING:
      return Step::Swallow;
    case XKB_COMPOSE_COMPOSED: {
      char utf8[64];
      const int length = xkb_compose_state_get_utf8(state, utf8, sizeof utf8);
      text.assign(utf8, size_t(length > 0 && length < int(sizeof utf8) ? length : 0));
      if (text.empty()) {
        // A sequence that ends in a KeySym without text: the KeySym's own.
        const xkb_keysym_t composed = xkb_compose_state_get_one_sym(state);
        const int symLength = xkb_keysym_to_utf8(composed, utf8, sizeof utf8);
        if (symLength > 1) text.assign(utf8, size_t(symLength - 1));
      }
      xkb_compose_state_reset(state);
      return Step::Composed;
    }
    case XKB_COMPOSE_CANCELLED:
      xkb_compose_state_reset(state);
      return Step::Swallow;
    case XKB_COMPOSE_NOTHING:
    default:
      return Step::Pass;
  }
}

void YX11Compose::Reset() {
  if (state != nullptr) xkb_compose_state_reset(state);
}
