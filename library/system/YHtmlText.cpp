#include "system/YHtmlText.h"

#include <string>
#include <utility>

#include "system/YXmlEntities.h"

namespace {

bool MatchesAt(const std::u16string& text, size_t at, const char* word) {
  for (size_t j = 0; word[j] != 0; ++j) {
    if (at + j >= text.size() || text[at + j] != char16_t(static_cast<unsigned char>(word[j]))) return false;
  }
  return true;
}

// Every exact occurrence of `from`, scanning from the start and resuming
// after each replacement.
std::u16string ReplaceAll(const std::u16string& text, const char* from, char16_t to) {
  const size_t length = std::char_traits<char>::length(from);
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (MatchesAt(text, i, from)) {
      out.push_back(to);
      i += length;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

// Removes each "<" through the next ">"; an unclosed "<" ends the removal.
std::u16string RemoveTags(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find(u'<', i);
    if (open == std::u16string::npos) break;
    const size_t close = text.find(u'>', open + 1);
    if (close == std::u16string::npos) break;
    out.append(text, i, open - i);
    i = close + 1;
  }
  if (i < text.size()) out.append(text, i, std::u16string::npos);
  return out;
}

// The entity table of this operation, made on first use.
const YXmlEntityTable& Entities() {
  static const YXmlEntityTable table;
  return table;
}

}  // namespace

void HtmlToPlainText(YString& text) {
  const YTextView view = text.View();
  std::u16string work;
  work.reserve(size_t(view.Length));
  for (int32_t i = 0; i < view.Length; ++i) work.push_back(view[i]);

  work = ReplaceAll(work, "<br />", u'\n');
  work = ReplaceAll(work, "<br/>", u'\n');
  work = ReplaceAll(work, "<br>", u'\n');
  work = RemoveTags(work);
  std::erase(work, u'>');

  YString marked = work.empty() ? YString() : YString::FromUtf16(work.data(), int32_t(work.size()));
  const YString decoded = Entities().Unescape(std::move(marked));
  const YTextView plain = decoded.View();
  work.clear();
  for (int32_t i = 0; i < plain.Length; ++i) work.push_back(plain[i]);
  work = ReplaceAll(work, "&nbsp;", u' ');
  text = work.empty() ? YString() : YString::FromUtf16(work.data(), int32_t(work.size()));
}
