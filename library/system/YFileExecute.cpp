#include "system/YFile.h"

#include <string>
#include <vector>

#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YStringArray.h"
#include "platform/YPlatformProcess.h"
#include "platform/YPlatformUtf8.h"
#include "system/YFileInternal.h"

namespace {

// The desktop's opener: it hands a document, folder or address to the user's
// preferred program.
constexpr char Opener[] = "xdg-open";

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// The text as UTF-8 with every byte outside the unreserved characters and
// `keep` written as "%" and two hexadecimal digits.
void AppendPercentEncoded(YString& result, const YString& text, const char* keep) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  const std::string bytes = YFileInternal::ToSystem(text);
  for (const char c : bytes) {
    bool plain = IsUnreserved(c);
    for (const char* k = keep; !plain && *k != 0; ++k) plain = c == *k;
    if (plain) {
      result.Append(char16_t(static_cast<unsigned char>(c)));
      continue;
    }
    const unsigned char byte = static_cast<unsigned char>(c);
    result.Append(u'%');
    result.Append(char16_t(Hex[byte >> 4]));
    result.Append(char16_t(Hex[byte & 15]));
  }
}

}  // namespace

int32_t YFile::Execute(const YString& file, const YStringArray* arguments, const YString& workingFolder, bool wait,
                       bool useShell) {
  (void)useShell;  // every start goes through the opener
  if (arguments != nullptr && !arguments->IsEmpty())
    ThrowException(YString("Arguments cannot be passed to a file that is opened."), YException::InvalidArgument);

  // The opener reads a leading "-" as one of its options: such a name is
  // given as a path in the current folder instead.
  std::string target = YFileInternal::ToSystem(file);
  if (!target.empty() && target[0] == '-') target = "./" + target;

  const std::vector<std::string> argv = {Opener, target};
  int32_t exitCode = 0;
  if (!PlatformStartProcess(argv, YFileInternal::ToSystem(workingFolder), wait, exitCode))
    YFileInternal::RaiseFileError("Could not execute file \"{0}\".", file);
  return exitCode;
}

void YFile::ExecuteWWW(const YString& address) {
  if (address.IsEmpty()) return;
  YGuard("YFile::ExecuteWWW", [&] { Execute(address); });
}

YString YFile::MakeMailAddress(const YString& address, const YString& subject) {
  YString text("mailto:");
  // The address keeps "@" and "+"; "?", "&", "#", "%", blanks and everything
  // beyond ASCII are encoded, so the address cannot add header fields.
  AppendPercentEncoded(text, address, "@+");
  if (!subject.IsEmpty()) {
    text.Append(YTextView("?subject="));
    AppendPercentEncoded(text, subject, "");
  }
  return text;
}

void YFile::ExecuteMail(const YString& address, const YString& subject) {
  YGuard("YFile::ExecuteMail", [&] { Execute(MakeMailAddress(address, subject)); });
}
