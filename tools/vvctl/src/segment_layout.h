// The fields of the shared segment by offset, as a foreign process sees
// them (the record's table of the library), and their values decoded from a
// copy of the segment's bytes.
#ifndef VVCTL_SEGMENT_LAYOUT_H_
#define VVCTL_SEGMENT_LAYOUT_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "segment/shared_segment.h"

namespace vvctl {

using SegmentBytes = std::array<unsigned char, VVE_RECORD_SIZE>;

using FieldKind = VuVezodEduVer::FieldKind;
using Field = VuVezodEduVer::RecordField;

// Every field, in offset order; together they cover all 1704 bytes.
inline std::span<const Field> SegmentFields() { return VuVezodEduVer::kRecordFields; }

// What sets or reads `field`, for the dump: from the command and
// configuration tables.
std::string FieldMeaning(const Field& field);

struct FieldValue {
  const Field* field = nullptr;
  std::uint32_t word = 0;   // kWord
  std::string bytes;        // kText: the bytes before the first zero byte
  bool terminated = true;   // kText: a zero byte ends the text in the field
  std::string text;         // kText: the bytes decoded to UTF-8
  std::string raw;          // all of the field's bytes, for comparisons
};

std::vector<FieldValue> DecodeFields(const SegmentBytes& segment);

}  // namespace vvctl

#endif  // VVCTL_SEGMENT_LAYOUT_H_
