// vvctl dump: the segment's fields by offset, from one copy of the whole
// record that the library made under the named mutex: as a table, as JSON,
// or as an annotated hex dump.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "console.h"
#include "display.h"
#include "exit_codes.h"
#include "json_writer.h"
#include "named_objects.h"
#include "removed_objects.h"
#include "segment_layout.h"
#include "segment_reader.h"

namespace vvctl {

namespace {

constexpr OptionSpec kOptions[] = {{"json", 0}, {"hex", 0}, {"help", 0}};

// The result is cut at 255 characters, so PrintTable formats only the fixed columns here and
// appends the field's value itself. The arguments must have the types the format names, as with
// printf.
std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// The same two words serve the JSON's "kind" and the labels of the hex dump.
const char* KindName(FieldKind kind) {
  return kind == FieldKind::kWord ? "word" : "text";
}

// The processes that hold a removed segment of this name, where this read
// made a new one.
std::vector<long> RemovedHolders(const SegmentReader& reader) {
  // The search for holders runs only when this read made the segment; a segment that already
  // existed gives an empty list.
  return reader.existed() ? std::vector<long>() : HoldersOfRemovedSegment(reader.MappingPath());
}

// The first lines: which object, who holds it, and where it is and why.
void PrintHeading(const SegmentReader& reader) {
  // Table and hex dump share these lines. PrintJson gives the same facts as keys of its object, so
  // a fact added here needs a key there as well.
  PrintOut("segment " + reader.MappingPath() + " (" + std::to_string(VVE_RECORD_SIZE) +
           " bytes): " + SegmentOrigin(reader.existed()));
  PrintOut(reader.DirectoryLine());
  const std::string removed = RemovedHoldersLine(RemovedHolders(reader));
  if (!removed.empty()) PrintOut(removed);
}

// Each row is a fixed-width part, padded to keep the columns in line, followed by the value, which
// may have any length.
void PrintTable(const SegmentBytes& bytes, const SegmentReader& reader) {
  PrintHeading(reader);
  PrintOut(Format("%6s %5s  %-17s %s", "offset", "size", "field", "value"));
  for (const FieldValue& value : DecodeFields(bytes)) {
    PrintOut(Format("%6u %5u  %-17s ", value.field->offset, value.field->size,
                    value.field->name) +
             FieldValueText(value));
  }
}

void PrintJson(const SegmentBytes& bytes, const SegmentReader& reader) {
  JsonWriter json;
  json.BeginObject();
  json.Key("segment");
  json.String(reader.MappingPath());
  json.Key("directory");
  json.String(reader.directory());
  json.Key("directory_reason");
  json.String(reader.directory_reason());
  json.Key("size");
  json.Integer(VVE_RECORD_SIZE);
  json.Key("existed");
  json.Bool(reader.existed());
  // Written in every case, as an empty array when there is nobody to name, so a reader of the JSON
  // need not test for the key.
  json.Key("removed_holders");
  json.BeginArray();
  for (const long pid : RemovedHolders(reader)) json.Integer(pid);
  json.EndArray();
  json.Key("fields");
  json.BeginArray();
  for (const FieldValue& value : DecodeFields(bytes)) {
    json.BeginObject();
    json.Key("offset");
    json.Integer(value.field->offset);
    json.Key("name");
    json.String(value.field->name);
    json.Key("size");
    json.Integer(value.field->size);
    json.Key("kind");
    json.String(KindName(value.field->kind));
    // The kind decides which keys follow: a word has "value", a text has "text", "length" and
    // "terminated".
    if (value.field->kind == FieldKind::kWord) {
      json.Key("value");
      json.Integer(value.word);
    } else {
      json.Key("text");
      json.String(value.text);
      json.Key("length");
      // Counts the field's bytes, not the characters of the decoded text: one character that takes
      // two bytes in the segment adds 2.
      json.Integer(static_cast<std::int64_t>(value.bytes.size()));
      json.Key("terminated");
      json.Bool(value.terminated);
    }
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  WriteText(stdout, json.Take());
}

void PrintHex(const SegmentBytes& bytes, const SegmentReader& reader) {
  PrintHeading(reader);
  for (const Field& field : SegmentFields()) {
    PrintOut(Format("0x%04x (%u)  %s: %s, %u bytes; %s", field.offset, field.offset,
                    field.name, KindName(field.kind), field.size, FieldMeaning(field).c_str()));
    // Rows start at the field's own offset, not at multiples of 16 in the segment, so no row mixes
    // two fields. A field of 20 bytes takes two rows, the second with 4 bytes.
    for (std::uint32_t row = 0; row < field.size; row += 16) {
      std::string hex;
      std::string ascii;
      // Always runs over 16 cells. Those past the field's end become three blanks, the width of "
      // %02x", which keeps the text column in line.
      for (std::uint32_t i = row; i < row + 16; ++i) {
        if (i < field.size) {
          const unsigned char b = bytes[field.offset + i];
          hex += Format(" %02x", b);
          // Only printable ASCII is shown as itself: 0x41 gives "A", while 0x0A and bytes from
          // 0x7F up give a dot, so no control byte reaches the terminal from this column.
          ascii += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
        } else {
          hex += "   ";
        }
      }
      // The number in front is the row's offset in the segment, not in the field.
      PrintOut(Format("  %04x ", field.offset + row) + hex + "  |" + ascii + "|");
    }
  }
}

// The arguments are checked before the reader opens anything, because opening can make a new
// segment and a usage error should leave no such trace. After that one Read fills the copy, and
// whichever form was asked for is printed from it.
int Run(const ParsedArgs& args) {
  if (!args.operands.empty()) {
    throw UsageError("unexpected argument '" + ArgumentText(args.operands.front()) + "'");
  }
  if (args.Has("json") && args.Has("hex")) {
    throw UsageError("--json and --hex cannot be combined");
  }
  SegmentReader reader;
  if (!reader.OpenOrExplain()) return kExitNoSegment;
  SegmentBytes bytes{};
  // A busy lock and a failed wait give the same exit status but different messages; in both cases
  // nothing goes to the printing functions, so the zeros that bytes starts with are not shown as a
  // segment.
  switch (reader.Read(bytes)) {
    case ReadStatus::kOk:
      break;
    case ReadStatus::kLockBusy:
      PrintErr("vvctl: lock busy: another process kept the named mutex for 500 ms");
      return kExitNotDone;
    case ReadStatus::kLockFailed:
      PrintErr("vvctl: waiting for the named mutex failed");
      return kExitNotDone;
  }
  if (args.Has("json")) {
    PrintJson(bytes, reader);
  } else if (args.Has("hex")) {
    PrintHex(bytes, reader);
  } else {
    PrintTable(bytes, reader);
  }
  return kExitOk;
}

}  // namespace

// Ties the name, the help and kOptions to Run. The strings that Run passes to Has must match names
// in kOptions, since ParseArgs refuses others, and the help text has to follow when an option, key
// or exit status changes.
const Command kDumpCommand = {
    "dump",
    "show every field of the segment, read by offset",
    "vvctl dump [--json | --hex]",
    R"(Reads the whole 1704-byte segment through the library, which copies it
under the named mutex (waiting at most 500 ms), so that no field is caught
half-written. Prints each field's offset, size, name and
value: the number for flag and reserved words, the text for text fields,
decoded from GB18030 (bytes that do not decode show as U+FFFD).

Opening the segment makes vvctl a holder for that moment: when no other
process holds it, the dump shows a new, all-zero segment, and says so, and
names the processes that still hold a segment of this name whose objects
were removed (rm, logind's RemoveIPC at a logout).

Options:
  --json   one JSON object (UTF-8): "segment" (its file), "directory"
           (the object directory) and "directory_reason" (why that one),
           "size", "existed", "removed_holders" (the processes that hold a
           segment of this name whose objects were removed) and "fields",
           each with "offset", "name", "size", "kind" and "value" (words)
           or "text", "length", "terminated" (texts)
  --hex    all 1704 bytes as a hex dump, grouped and labelled by field

Exit status:
  0  dumped
  1  lock busy, or the wait for the mutex failed
  2  usage error
  3  the segment or the mutex could not be opened)",
    kOptions,
    &Run,
};

}  // namespace vvctl
