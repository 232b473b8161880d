/* The C header's interface as callers compiled against it: each function's
   exact type (its calling convention included), the constants and the types
   it uses. Compiled, not run: any change that would break a caller built
   against an earlier header fails the compilation. */
#include <stddef.h>
#include <stdint.h>

#include "VuVezodEduVer_c.h"

_Static_assert(VVE_ANSWER_MAX == 1024, "VVE_ANSWER_MAX");
_Static_assert(VVE_ANSWER_UTF8_MAX == 3070, "VVE_ANSWER_UTF8_MAX");
_Static_assert(VVE_ANSWERED == 1u && VVE_CACHE_OR_FILE_COMMAND == 2u && VVE_NOT_ANSWERED == 3u &&
               VVE_PAGE_EVENT_COMMAND == 4u && VVE_ANSWER_TOO_SMALL == 5u, "the results");
_Static_assert(sizeof(VVE_ANSWER_TOO_SMALL) == sizeof(unsigned int), "the results' type");
_Static_assert(VVE_SEGMENT_LINKED == 1 && VVE_SEGMENT_REMOVED == 0 &&
               VVE_SEGMENT_NOT_INITIALISED == -1, "vve_segment_status's results");
_Static_assert(VVE_RECORD_SIZE == 1704 && VVE_OBJECT_DIRECTORY_MAX == 256, "the sizes");
_Static_assert(VVE_STEP_MAPPING == 1 && VVE_STEP_VIEW == 2 && VVE_STEP_MUTEX == 3, "the steps");
_Static_assert(VVE_CODE_PAGE_GB18030 == 54936 && VVE_CODE_PAGE_GBK == 936, "the code pages");
/* One version number, in the form vve_version() returns it. */
_Static_assert(VVE_VERSION == VVE_VERSION_MAJOR * 65536 + VVE_VERSION_MINOR * 256 + VVE_VERSION_PATCH,
               "VVE_VERSION");

/* A function whose declaration changes no longer converts to its frozen type. */
#define FROZEN(name, result, ...) \
  typedef result(VVE_CALL* name##_type)(__VA_ARGS__); \
  static name##_type const name##_frozen = &name;

FROZEN(vve_init_share_mem, int, void)
FROZEN(vve_exit_share_mem, void, void)
FROZEN(vve_set_ver, int, const char*, size_t)
FROZEN(vve_set_user_state, int, const char*, size_t)
FROZEN(vve_set_open_charge_song, int, int)
FROZEN(vve_set_config, int, const char*, size_t, const char*, size_t, const char*, size_t)
FROZEN(vve_get_data_by_cmd, uint32_t, const uint16_t*, size_t, uint16_t*, size_t, size_t*)
FROZEN(vve_last_failure, size_t, char*, size_t)
FROZEN(vve_version, uint32_t, void)
FROZEN(vve_set_ver_utf8, int, const char*, size_t)
FROZEN(vve_set_user_state_utf8, int, const char*, size_t)
FROZEN(vve_set_config_utf8, int, const char*, size_t, const char*, size_t, const char*, size_t)
FROZEN(vve_query_utf8, uint32_t, const char*, size_t, char*, size_t, size_t*)
FROZEN(vve_acquire, int, void)
FROZEN(vve_release, void, void)
FROZEN(vve_segment_was_new, int, void)
FROZEN(vve_segment_status, int, void)
FROZEN(vve_generation, uint64_t, void)
FROZEN(vve_wait_for_change, int, uint64_t*, uint32_t)
FROZEN(vve_read_record, int, void*, size_t)
FROZEN(vve_object_directory, uint32_t, char*, size_t, char*, size_t)
FROZEN(vve_last_failure_step, int, uint32_t*)
FROZEN(vve_code_page, int, void)

/* Referenced, so that no frozen pointer is an unused variable. */
const void* const vve_frozen_functions[] = {
  &vve_init_share_mem_frozen, &vve_exit_share_mem_frozen, &vve_set_ver_frozen,
  &vve_set_user_state_frozen, &vve_set_open_charge_song_frozen, &vve_set_config_frozen,
  &vve_get_data_by_cmd_frozen, &vve_last_failure_frozen, &vve_version_frozen,
  &vve_set_ver_utf8_frozen, &vve_set_user_state_utf8_frozen, &vve_set_config_utf8_frozen,
  &vve_query_utf8_frozen, &vve_acquire_frozen, &vve_release_frozen, &vve_segment_was_new_frozen,
  &vve_segment_status_frozen,
  &vve_generation_frozen, &vve_wait_for_change_frozen,
  &vve_read_record_frozen, &vve_object_directory_frozen, &vve_last_failure_step_frozen,
  &vve_code_page_frozen,
};
