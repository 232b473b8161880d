// Every reading command over a segment whose 1704 bytes are the input's
// (repeated to fill it), as a foreign writer may leave it: fields without a
// zero byte, any bytes at all. The in-memory mapping is exactly the segment's
// size, so AddressSanitizer sees any read past its end; a read past a field
// but inside the segment shows in the answer, which never holds more code
// units than the field has bytes, and is the field's bytes when they are
// ASCII. The same bytes folded into ASCII without zeros are read too, so that
// every field is read as far as the library reads one: to the byte before its
// last.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"

namespace VuVezodEduVer::fuzz {
namespace {

struct ReadCommand {
  const WideChar* command;
  Field field;
};

const ReadCommand kReadCommands[] = {
    {VVE_WIDE("GetVer"), kVersion},
    {VVE_WIDE("GetVersion"), kVersion},
    {VVE_WIDE("UserState"), kUserState},
    {VVE_WIDE("OpenChargeSong"), kChargeSong},
    {VVE_WIDE("GetConfig?section=dns2conf&key=webproxyip"), kWebProxyIp},
    {VVE_WIDE("GetConfig?section=netsong&key=searchserverdns1"), kDns1},
    {VVE_WIDE("GetConfig?section=netsong&key=searchserverdns2"), kDns2},
    {VVE_WIDE("GetConfig?section=netsong&key=searchserverdns3"), kDns3},
    {VVE_WIDE("GetConfig?section=QUAX&key=IsOpenImage"), kOpenImage},
};

void ReadAll(ReadyInstance& ready, const std::vector<unsigned char>& bytes) {
  unsigned char* segment = ready.segment();
  std::copy(bytes.begin(), bytes.end(), segment);
  for (const ReadCommand& read : kReadCommands) {
    WideText answer;
    Require(GetDataByCmd(ready.instance(), read.command, answer) == 1,
            "every reading command answers");
    const std::string field = TextOf(segment, read.field);
    Require(answer.size() <= field.size(), "no more code units than the field's bytes");
    Require(!Contains(answer, 0), "the answer holds no NUL");
    Require(!IsAscii(field) || answer == WideFromNarrow(field),
            "an ASCII field is answered as it stands");
  }
}

void CheckInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  static ReadyInstance& ready = ReadyInstance::Get();
  std::vector<unsigned char> bytes(VVE_RECORD_SIZE);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = data[i % size];
  ReadAll(ready, bytes);

  for (unsigned char& b : bytes) b = (b & 0x7F) != 0 ? (b & 0x7F) : 'x';
  ReadAll(ready, bytes);
}

}  // namespace
}  // namespace VuVezodEduVer::fuzz

VVE_FUZZ_TARGET(VuVezodEduVer::fuzz::CheckInput)
