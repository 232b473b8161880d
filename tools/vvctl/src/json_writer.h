// A small streaming JSON writer: objects, arrays, strings (UTF-8, which the
// caller guarantees is valid), integers, booleans and null, indented by two
// spaces. Output is always UTF-8, whatever the locale.
#ifndef VVCTL_JSON_WRITER_H_
#define VVCTL_JSON_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vvctl {

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // Inside an object, before each value.
  void Key(std::string_view name);
  void String(std::string_view utf8);
  void Integer(std::int64_t value);
  void Bool(bool value);
  void Null();

  // The document so far, with a final line feed once complete.
  std::string Take();

 private:
  void BeforeValue();
  void Open(char bracket);
  void Close(char bracket);
  void Newline();

  std::string out_;
  struct Level {
    bool empty = true;
  };
  std::vector<Level> levels_;
  bool after_key_ = false;
};

// `utf8` with a backslash, `quote` (none when 0) and the control
// characters escaped as JSON escapes them: C0 and DEL, and C1 (U+0080 to
// U+009F, which terminals take as commands) as \u00XX.
std::string EscapedText(std::string_view utf8, char quote);

// `text` as a JSON string literal, quotes included.
std::string JsonQuote(std::string_view utf8);

}  // namespace vvctl

#endif  // VVCTL_JSON_WRITER_H_
