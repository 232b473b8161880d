/* VuVezodEduVer for every caller: the same calls as VuVezodEduVer.h, as C
 * functions over bytes, lengths and caller-provided buffers. Valid C99 and
 * C++. Any compiler and any language that can call C can use them (ctypes,
 * C# DllImport, an MSVC-built program through VuVezodEduVer.lib).
 *
 * Each function does what its C++ counterpart does, with the same results,
 * on the same state: a process may mix both interfaces. No exception and no
 * allocation crosses this interface; nothing it returns needs freeing.
 *
 * Calling convention: VVE_CALL, which is __stdcall on 32-bit Windows (the
 * DLL exports the undecorated names: "vve_init_share_mem", not
 * "_vve_init_share_mem@0") and the platform's C convention elsewhere. */
#ifndef VUVEZODEDUVER_C_H_
#define VUVEZODEDUVER_C_H_

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(VUVEZODEDUVER_BUILDING)
#define VVE_API __declspec(dllexport)
#else
#define VVE_API __declspec(dllimport)
#endif
#if defined(_M_IX86) || defined(__i386__)
#define VVE_CALL __stdcall
#else
#define VVE_CALL
#endif
#else
#define VVE_API __attribute__((visibility("default")))
#define VVE_CALL
#endif

/* UTF-16 code units that any answer needs, its terminating zero included. */
#define VVE_ANSWER_MAX 1024
/* Result of vve_get_data_by_cmd when the answer buffer is too small. */
#define VVE_ANSWER_TOO_SMALL 5u

#ifdef __cplusplus
extern "C" {
#endif

/* Creates or attaches the shared segment and the named mutex. 1 when ready;
 * 0 on failure (vve_last_failure says why), when already initialised, and
 * after a failed attempt until vve_exit_share_mem. */
VVE_API int VVE_CALL vve_init_share_mem(void);

/* Gives back the mutex, the view and the mapping, each if held. */
VVE_API void VVE_CALL vve_exit_share_mem(void);

/* The setters. A text is `length` bytes at `bytes` (a zero byte inside counts
 * in the length limits; the text stored ends at the first one). They return
 * 1 stored (or, for vve_set_config, accepted), 0 not: not initialised, the
 * lock busy for 500 ms, a text over its limit, or a null pointer with a
 * nonzero length. A null pointer with length 0 is the empty text. */
VVE_API int VVE_CALL vve_set_ver(const char* bytes, size_t length);         /* cut at 127 bytes */
VVE_API int VVE_CALL vve_set_user_state(const char* bytes, size_t length);  /* refused from 1024 */
VVE_API int VVE_CALL vve_set_open_charge_song(int on);                      /* "1" or "0" */
VVE_API int VVE_CALL vve_set_config(const char* section, size_t section_length,
                                    const char* key, size_t key_length,
                                    const char* value, size_t value_length); /* refused from 128 */

/* Answers the command of `command_length` UTF-16 code units ("Name" or
 * "Name?a=b&c=d"). Returns 1 answered; 2 or 4 for the recognised commands that
 * carry no answer; 3 not initialised, lock busy, unknown name, not answered,
 * or refused arguments; VVE_ANSWER_TOO_SMALL when the answer does not fit.
 * - 1, 2, 4: the answer and a terminating zero are written to `answer`, and
 *   *answer_length is its length without the terminator.
 * - VVE_ANSWER_TOO_SMALL: answer_capacity is less than the answer's length
 *   + 1. Nothing is written; *answer_length is the answer's length (so
 *   *answer_length + 1 code units are needed). Decided on the very value the
 *   call read under the lock: no second call, no second look at the
 *   segment. A buffer of VVE_ANSWER_MAX always fits.
 * - 3: nothing is written to `answer`; *answer_length is 0.
 * - A null `command` with a nonzero length, a null `answer` with a nonzero
 *   capacity, or a null `answer_length`: 3 at once, nothing touched. */
VVE_API uint32_t VVE_CALL vve_get_data_by_cmd(const uint16_t* command, size_t command_length,
                                              uint16_t* answer, size_t answer_capacity,
                                              size_t* answer_length);

/* Why the last failed initialisation (vve_init_share_mem or InitShareMem) of
 * this process failed: its debug-trace line and, where the platform knows
 * it, the reason. Writes it as UTF-8 with a terminating zero into `text`, cut
 * at a character boundary to fit `capacity` bytes (nothing when `text` is
 * null or `capacity` is 0), and returns its full length in bytes without the
 * terminator; 0 when nothing failed since the last successful one. */
VVE_API size_t VVE_CALL vve_last_failure(char* text, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif /* VUVEZODEDUVER_C_H_ */
