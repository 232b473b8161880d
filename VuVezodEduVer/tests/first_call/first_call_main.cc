// A process's first query, beside a later one, for check_first_call.sh.
// It publishes a text that needs the converter, then asks for it twice.
// Around each call it checks a marker path that does not exist, so that a
// trace of the process's file calls shows where the first call begins and
// ends; under callgrind it counts each call's instructions alone and dumps
// them as "first" and "later".
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>

#include "VuVezodEduVer.h"

namespace {

const VuVezodEduVer::WideText::value_type kUserState[] = {'U', 's', 'e', 'r', 'S', 't', 'a', 't', 'e'};

bool Ask(const char* name) {
  const VuVezodEduVer::WideText command(std::begin(kUserState), std::end(kUserState));
  VuVezodEduVer::WideText answer;
  CALLGRIND_TOGGLE_COLLECT;
  const bool answered = VuVezodEduVer::GetDataByCmd(command, answer) == 1;
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(name);
  return answered && answer.size() == 2;
}

}  // namespace

int main() {
  // "你好" in GB18030: not ASCII, so it is decoded by the platform's converter.
  if (VuVezodEduVer::InitShareMem() != 1 || VuVezodEduVer::SetUserState("\xC4\xE3\xBA\xC3") != 1) {
    std::puts("cannot publish");
    return 2;
  }
  access("/vve-first-call-begins", F_OK);
  const bool first = Ask("first");
  access("/vve-first-call-ends", F_OK);
  const bool later = Ask("later");
  VuVezodEduVer::ExitShareMem();
  if (!first || !later) {
    std::puts("not answered");
    return 1;
  }
  std::puts("answered");
  return 0;
}
