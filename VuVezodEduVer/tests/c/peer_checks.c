#include "peer_checks.h"

/* The values, as the publisher's bytes; the user state is given as UTF-8
 * and stored in the code page (GBK/GB18030 alike for its characters). */
static const char kVersion[] = "2.4.1-c";
static const char kUserState[] = "\xE4\xBD\xA0\xE5\xA5\xBD from C";
static const uint16_t kUserStateUtf16[] = {0x4F60, 0x597D, ' ', 'f', 'r', 'o', 'm', ' ', 'C'};

struct config_value {
  const char* section;
  const char* key;
  const char* value;
  const char* command;
  const char* answer;
};

static const struct config_value kConfig[] = {
    {"DNS2CONF", "webproxyip", "proxy.example.cn:8080",
     "GetConfig?section=dns2conf&key=webproxyip", "proxy.example.cn:8080"},
    {"Netsong", "SearchServerDNS1", "dns1.example.cn",
     "GetConfig?section=netsong&key=searchserverdns1", "dns1.example.cn"},
    {"Netsong", "SearchServerDNS2", "dns2.example.cn",
     "GetConfig?key=searchserverdns2&section=NETSONG", "dns2.example.cn"},
    {"netsong", "searchserverdns3", "dns3.example.cn",
     "GetConfig?section=netsong&key=searchserverdns3", "dns3.example.cn"},
    {"QUAX", "IsOpenImage", "1yes", "GetConfig?section=QUAX&key=IsOpenImage", "1"},
};

#define COUNT(array) (sizeof(array) / sizeof((array)[0]))

static size_t length_of(const char* text) {
  size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

/* An ASCII text as UTF-16 code units; returns the count. */
static size_t widen(const char* ascii, uint16_t* out, size_t capacity) {
  size_t n = 0;
  for (; ascii[n] != '\0' && n < capacity; ++n) out[n] = (uint16_t)(unsigned char)ascii[n];
  return n;
}

static int same_units(const uint16_t* a, size_t a_length, const uint16_t* b, size_t b_length) {
  size_t i;
  if (a_length != b_length) return 0;
  for (i = 0; i < a_length; ++i) {
    if (a[i] != b[i]) return 0;
  }
  return 1;
}

static int check(peer_say say, int holds, const char* what) {
  say(holds, what);
  return holds ? 0 : 1;
}

static int same_bytes(const char* a, size_t a_length, const char* b) {
  size_t i;
  if (a_length != length_of(b)) return 0;
  for (i = 0; i < a_length; ++i) {
    if (a[i] != b[i]) return 0;
  }
  return 1;
}

/* The UTF-8 query: the answer, its terminator, and the size of buffer that
 * it needs. */
static int expect_utf8(const struct vve_calls* vve, peer_say say, const char* command,
                       const char* answer) {
  char buffer[VVE_ANSWER_UTF8_MAX];
  size_t length = 0, needed = 0;
  const uint32_t got =
      vve->query_utf8(command, length_of(command), buffer, sizeof buffer, &length);
  const uint32_t small = vve->query_utf8(command, length_of(command), buffer, length, &needed);
  return check(say,
               got == VVE_ANSWERED && same_bytes(buffer, length, answer) &&
                   buffer[length] == '\0' && small == VVE_ANSWER_TOO_SMALL &&
                   needed == length,
               command);
}

/* Runs `command` and compares code, answer and terminator. */
static int expect_answer(const struct vve_calls* vve, peer_say say, const char* command,
                         uint32_t code, const uint16_t* answer, size_t answer_length) {
  uint16_t text[VVE_ANSWER_MAX];
  uint16_t buffer[VVE_ANSWER_MAX];
  size_t length = 0;
  const size_t command_length = widen(command, text, VVE_ANSWER_MAX);
  const uint32_t got =
      vve->get_data_by_cmd(text, command_length, buffer, VVE_ANSWER_MAX, &length);
  const int holds = got == code && (code == 3 ? length == 0
                                              : same_units(buffer, length, answer,
                                                           answer_length) &&
                                                    buffer[length] == 0);
  return check(say, holds, command);
}

static int expect_ascii(const struct vve_calls* vve, peer_say say, const char* command,
                        uint32_t code, const char* answer) {
  uint16_t wide[VVE_ANSWER_MAX];
  return expect_answer(vve, say, command, code, wide, widen(answer, wide, VVE_ANSWER_MAX));
}

int peer_publish(const struct vve_calls* vve, peer_say say) {
  int failed = 0;
  size_t i;
  if (check(say, vve->init_share_mem() == 1, "vve_init_share_mem") != 0) return 1;
  failed += check(say, vve->set_ver(kVersion, length_of(kVersion)) == 1, "vve_set_ver");
  failed += check(say, vve->segment_was_new() == 1,
                  "vve_segment_was_new: this process created the segment");
  failed += check(say,
                  vve->set_user_state_utf8(kUserState, length_of(kUserState)) == 1,
                  "vve_set_user_state_utf8");
  failed += check(say, vve->set_open_charge_song(7) == 1, "vve_set_open_charge_song");
  for (i = 0; i < COUNT(kConfig); ++i) {
    const struct config_value* c = &kConfig[i];
    failed += check(say,
                    vve->set_config(c->section, length_of(c->section), c->key,
                                    length_of(c->key), c->value, length_of(c->value)) == 1,
                    c->key);
  }
  return failed;
}

int peer_read(const struct vve_calls* vve, peer_say say) {
  int failed = 0;
  size_t i, length = 99;
  uint16_t command[16];
  uint16_t small[4];
  char reason[8];
  char record[VVE_RECORD_SIZE];
  if (vve->init_share_mem() != 1) {
    char text[256];
    vve->last_failure(text, sizeof text);
    check(say, 0, "vve_init_share_mem");
    say(0, text);
    return 1;
  }
  failed += check(say, vve->last_failure(reason, sizeof reason) == 0,
                  "vve_last_failure is 0 after a success");
  failed += check(say, vve->version() == VVE_VERSION, "vve_version is the header's VVE_VERSION");
  failed += check(say, vve->segment_was_new() == 0,
                  "vve_segment_was_new: joined the publisher's segment");
  failed += check(say, vve->segment_status() == VVE_SEGMENT_LINKED,
                  "vve_segment_status: the objects are linked");
  failed += expect_ascii(vve, say, "GetVer", 1, kVersion);
  failed += expect_ascii(vve, say, "GetVersion?any=thing", 1, kVersion);
  failed += expect_utf8(vve, say, "UserState", kUserState);
  failed += expect_utf8(vve, say, "GetConfig?section=netsong&key=searchserverdns1",
                        "dns1.example.cn");
  failed += expect_answer(vve, say, "UserState", 1, kUserStateUtf16, COUNT(kUserStateUtf16));
  failed += expect_ascii(vve, say, "OpenChargeSong", 1, "1");
  for (i = 0; i < COUNT(kConfig); ++i) {
    failed += expect_ascii(vve, say, kConfig[i].command, 1, kConfig[i].answer);
  }
  failed += expect_ascii(vve, say, "SetCache", 2, "");
  failed += expect_ascii(vve, say, "Resize?w=1", 4, "");
  failed += expect_ascii(vve, say, "NoSuchCommand", 3, "");

  /* The record as a whole: the version's bytes at offset 4, up to its zero. */
  record[4] = 0;
  failed += check(say,
                  vve->read_record(record, sizeof record) == 1 &&
                      same_bytes(record + 4, length_of(record + 4), kVersion),
                  "vve_read_record: the whole record, the version at offset 4");
  record[4] = 0;
  failed += check(say, vve->read_record(record, VVE_RECORD_SIZE - 1) == 0 && record[4] == 0,
                  "vve_read_record: a buffer smaller than the record is refused");

  small[0] = 0xBEEF;
  failed += check(say,
                  vve->get_data_by_cmd(command, widen("GetVer", command, 16), small, 4,
                                       &length) == VVE_ANSWER_TOO_SMALL &&
                      length == length_of(kVersion) && small[0] == 0xBEEF,
                  "an answer that does not fit: VVE_ANSWER_TOO_SMALL, its length, nothing "
                  "written");
  failed += check(say, vve->get_data_by_cmd(0, 3, small, 4, &length) == 3,
                  "a null command with a length is refused");
  vve->exit_share_mem();
  failed += expect_ascii(vve, say, "GetVer", 3, "");
  failed += check(say, vve->segment_was_new() == -1, "vve_segment_was_new: not initialised");
  failed += check(say, vve->segment_status() == VVE_SEGMENT_NOT_INITIALISED,
                  "vve_segment_status: not initialised");
  return failed;
}
