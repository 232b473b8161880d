#include "display.h"

#include <cstdio>

#include "console.h"
#include "encoding.h"
#include "json_writer.h"

namespace vvctl {

std::string ArgumentText(std::string_view typed) {
  std::string utf8;
  if (!LocaleToUtf8(typed, utf8)) return EscapedText(utf8, 0);
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char ch : typed) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

namespace {

// Once per run, before the first line that shows '?' for a character.
void WarnOfReplacement() {
  static bool warned = false;
  if (warned) return;
  warned = true;
  std::fflush(stdout);
  std::fprintf(stderr,
               "vvctl: warning: the locale's encoding, %s, cannot show some characters; "
               "they are printed as '?' (a UTF-8 locale, e.g. LC_ALL=C.UTF-8, shows them)\n",
               LocaleCodeset().c_str());
}

void Print(std::FILE* stream, std::string_view utf8) {
  bool replaced = false;
  const std::string line = Utf8ToLocale(utf8, replaced);
  if (replaced) WarnOfReplacement();
  WriteText(stream, line + '\n');
}

}  // namespace

void PrintOut(std::string_view utf8) { Print(stdout, utf8); }

void PrintErr(std::string_view utf8) {
  std::fflush(stdout);
  Print(stderr, utf8);
}

std::string FieldValueText(const FieldValue& value) {
  if (value.field->kind == FieldKind::kWord) return std::to_string(value.word);
  std::string text = JsonQuote(value.text);
  if (!value.terminated) text += " (no zero byte ends it)";
  return text;
}

}  // namespace vvctl
