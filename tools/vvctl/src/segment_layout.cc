#include "segment_layout.h"

#include <cstring>

#include "encoding.h"

namespace vvctl {

std::vector<FieldValue> DecodeFields(const SegmentBytes& segment) {
  std::vector<FieldValue> values;
  for (const Field& field : SegmentFields()) {
    FieldValue value;
    value.field = &field;
    const unsigned char* start = segment.data() + field.offset;
    value.raw.assign(reinterpret_cast<const char*>(start), field.size);
    if (field.kind == FieldKind::kWord) {
      value.word = static_cast<std::uint32_t>(start[0]) |
                   static_cast<std::uint32_t>(start[1]) << 8 |
                   static_cast<std::uint32_t>(start[2]) << 16 |
                   static_cast<std::uint32_t>(start[3]) << 24;
    } else {
      const std::size_t length = strnlen(value.raw.data(), field.size);
      value.terminated = length < field.size;
      value.bytes = value.raw.substr(0, length);
      value.text = SegmentToUtf8(value.bytes);
    }
    values.push_back(std::move(value));
  }
  return values;
}

}  // namespace vvctl
