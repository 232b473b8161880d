#include "command/read_handlers.h"

#include <cstring>


namespace VuVezodEduVer {

namespace {

// The field's bytes up to its first zero byte. A field that a foreign writer
// left without one is answered whole and never read beyond its width.
int CopyText(const char* field, std::size_t width, std::string_view& answer) {
  answer = std::string_view(field, strnlen(field, width));
  return 1;
}

template <std::size_t Width>
int CopyText(const char (&field)[Width], std::string_view& answer) {
  return CopyText(field, Width, answer);
}

WideView ParamValue(const ParamMap& params, WideView name) {
  const auto it = params.find(name);
  return it == params.end() ? WideView() : it->second;
}

}  // namespace

int ReadVersion(const SharedSegment& segment, ParamMap&, std::string_view& answer) {
  return CopyText(segment.version, answer);
}

int ReadUserState(const SharedSegment& segment, ParamMap&,
                  std::string_view& answer) {
  return CopyText(segment.userState, answer);
}

int ReadChargeSong(const SharedSegment& segment, ParamMap&,
                   std::string_view& answer) {
  return CopyText(segment.chargeSong, answer);
}

int ReadConfig(const SharedSegment& segment, ParamMap& params,
               std::string_view& answer) {
  const WideView section = ParamValue(params, VVE_WIDE("section"));
  const WideView key = ParamValue(params, VVE_WIDE("key"));
  // Both rules answer the field as a text; the image switch's holds one byte.
  const ConfigField* field = FindConfigField(section, key);
  if (field == nullptr) return 0;
  return CopyText(FieldBytes(segment, field->offset), field->size, answer);
}

}  // namespace VuVezodEduVer
