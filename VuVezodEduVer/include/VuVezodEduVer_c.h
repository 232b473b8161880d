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
 * "_vve_init_share_mem@0"), __cdecl on 64-bit Windows, and the platform's C
 * convention elsewhere. It is spelled out on Windows so that a caller's
 * default convention (/Gv, /Gz) never changes these declarations.
 *
 * The header declares no overloads, so that every function has one address
 * and a null pointer or 0 argument picks no candidate by chance; vve.hpp adds
 * the C++ conveniences. */
#ifndef VUVEZODEDUVER_C_H_
#define VUVEZODEDUVER_C_H_

#include <stddef.h>
#include <stdint.h>

#include "VuVezodEduVer_version.h"

#if defined(_WIN32)
#if defined(VUVEZODEDUVER_BUILDING)
/* The DLL exports what VuVezodEduVer.def lists, each at its fixed ordinal. */
#define VVE_API
#else
#define VVE_API __declspec(dllimport)
#endif
#if defined(_M_IX86) || defined(__i386__)
#define VVE_CALL __stdcall
#else
#define VVE_CALL __cdecl
#endif
#else
#define VVE_API __attribute__((visibility("default")))
#define VVE_CALL
#endif

/* UTF-16 code units that any answer needs, its terminating zero included. */
#define VVE_ANSWER_MAX 1024
/* UTF-8 bytes that any answer of vve_query_utf8 needs: 1023 code units of
 * at most 3 bytes each (a surrogate pair gives 4 for 2), and the zero. */
#define VVE_ANSWER_UTF8_MAX 3070

/* The code pages of the shared texts (vve_code_page). */
#define VVE_CODE_PAGE_GB18030 54936
#define VVE_CODE_PAGE_GBK 936

/* The bytes of the shared record (vve_read_record). */
#define VVE_RECORD_SIZE 1704
/* The environment variable that names the object directory on POSIX
 * (docs/segment-format.md). */
#define VVE_OBJECT_DIR_VARIABLE "VUVEZODEDUVER_OBJECT_DIR"
/* Bytes that any path of vve_object_directory needs, its zero included. */
#define VVE_OBJECT_DIRECTORY_MAX 256

/* The steps of initialisation, as vve_last_failure_step tells the failed one. */
#define VVE_STEP_MAPPING 1 /* creating or opening the named mapping */
#define VVE_STEP_VIEW 2    /* mapping its view */
#define VVE_STEP_MUTEX 3   /* creating or opening the named mutex */

/* The results of vve_get_data_by_cmd and vve_query_utf8. */
#define VVE_ANSWERED 1u              /* answered */
#define VVE_CACHE_OR_FILE_COMMAND 2u /* recognised, no answer ("SetCache", ...) */
#define VVE_NOT_ANSWERED 3u          /* not initialised, lock busy, unknown, refused */
#define VVE_PAGE_EVENT_COMMAND 4u    /* recognised, no answer (page events) */
#define VVE_ANSWER_TOO_SMALL 5u      /* the answer does not fit the buffer */

#ifdef __cplusplus
extern "C" {
#endif

/* Creates or attaches the shared segment and the named mutex. 1 when ready;
 * 0 on failure (vve_last_failure says why) and when already initialised.
 * After a failure at the view or the mutex every further call returns 0 until
 * vve_exit_share_mem; after a failure at the mapping nothing is held, and the
 * next call starts again. */
VVE_API int VVE_CALL vve_init_share_mem(void);

/* Gives back the mutex, the view and the mapping, each if held. Calls in
 * flight on other threads are waited for, at most 1 s; new ones fail as not
 * initialised. A call still in flight after that (its thread stopped, or
 * terminated) may yet use what it read: the mutex, the view and the mapping
 * then stay open and mapped for the life of the process, and the library is
 * not initialised all the same (vve_init_share_mem attaches anew). While the
 * process ends (Windows: DllMain's DLL_PROCESS_DETACH after ExitProcess,
 * which has stopped every other thread) nothing is waited for and nothing is
 * given back: the system closes it all. So it may be called from DllMain's
 * DLL_PROCESS_DETACH, as vve_release may (docs/windows.md). */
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
 * An unknown name answers 3 at once, without waiting for a busy lock.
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

/* The loaded library's version, as VVE_VERSION: major * 65536 + minor * 256
 * + patch. Compare it with the VVE_VERSION a caller was compiled with. */
VVE_API uint32_t VVE_CALL vve_version(void);

/* The setters over UTF-8, with the parameters of their byte counterparts:
 * the text is converted to the code page in which shared texts are read back
 * (GB18030, or GBK where the system lacks it) and stored as those do it; the
 * limits count the converted bytes, and vve_set_ver_utf8 cuts at the last
 * whole character within 127 bytes. Invalid UTF-8, or a character that the
 * code page cannot hold, stores nothing and returns 0. */
VVE_API int VVE_CALL vve_set_ver_utf8(const char* utf8, size_t length);
VVE_API int VVE_CALL vve_set_user_state_utf8(const char* utf8, size_t length);
VVE_API int VVE_CALL vve_set_config_utf8(const char* section, size_t section_length,
                                         const char* key, size_t key_length,
                                         const char* value, size_t value_length);

/* vve_get_data_by_cmd over UTF-8: the command is `command_length` bytes of
 * UTF-8, and the answer is written as UTF-8 with a terminating zero. The
 * same results and buffer rules, counted in bytes: VVE_ANSWER_TOO_SMALL
 * with *answer_length the answer's length in bytes and nothing written; a
 * buffer of VVE_ANSWER_UTF8_MAX always fits. A command that is not valid
 * UTF-8 is VVE_NOT_ANSWERED, nothing written. */
VVE_API uint32_t VVE_CALL vve_query_utf8(const char* command, size_t command_length,
                                         char* answer, size_t answer_capacity,
                                         size_t* answer_length);

/* Counted holds, for modules of one process that each need the segment.
 * vve_acquire: the first hold initialises as vve_init_share_mem does (1 or
 * 0; a failed one holds nothing and may be tried again); each later one, and
 * one in a process that InitShareMem initialised, counts and returns 1.
 * vve_release ends one hold that vve_acquire started (nothing when none is
 * left); the last gives the segment back unless InitShareMem or
 * vve_init_share_mem holds it too. That hold is ended only by ExitShareMem or
 * vve_exit_share_mem, which end every hold. */
VVE_API int VVE_CALL vve_acquire(void);
VVE_API void VVE_CALL vve_release(void);

/* 1 when this process's initialisation created the segment (no process held
 * it, so every value is empty: nobody has published), 0 when it joined a
 * segment that another process held, -1 when not initialised. */
VVE_API int VVE_CALL vve_segment_was_new(void);

/* Whether this process's segment is still the one that other processes find
 * (since 1.1.0):
 *   VVE_SEGMENT_LINKED       initialised, and the names of both objects still
 *                            lead to the objects this process holds;
 *   VVE_SEGMENT_REMOVED      initialised, but an object or the object
 *                            directory was removed (or renamed) from under
 *                            this process, as systemd-logind's RemoveIPC does
 *                            at a user's last logout: processes that start
 *                            now make a segment of their own, or are refused,
 *                            and never see this one's values. The calls go on
 *                            working on the segment this process holds; to
 *                            rejoin the others, exit and initialise again
 *                            (and publish again);
 *   VVE_SEGMENT_NOT_INITIALISED  not initialised (or an initialisation that
 *                            failed). On Windows a named object keeps its
 *                            name while it is held: an initialised process is
 *                            always VVE_SEGMENT_LINKED. */
#define VVE_SEGMENT_LINKED 1
#define VVE_SEGMENT_REMOVED 0
#define VVE_SEGMENT_NOT_INITIALISED (-1)
VVE_API int VVE_CALL vve_segment_status(void);

/* Following changes without polling, since 1.1.0 (docs/changes.md).
 * vve_generation: a number that differs whenever the values may have
 * changed: every successful store of a setter of this library, in any
 * process, advances it (a store of the value already there too; a call that
 * stores nothing does not), and so does a write that another program made
 * under the mutex, once a waiter has noticed it (within 250 ms). Never 0
 * while initialised, 0 when not; a new segment starts from a number of its
 * own, so a generation kept from an older segment never matches.
 * vve_wait_for_change: 1 at once when the generation differs from
 * *generation, else waits until it does (1) or `timeout_ms` has passed (0);
 * either way *generation becomes the current generation. -1 when not
 * initialised, `generation` is null, or vve_exit_share_mem ends the wait from
 * another thread. Never much longer than `timeout_ms`; there is no endless
 * wait: loop. */
VVE_API uint64_t VVE_CALL vve_generation(void);
VVE_API int VVE_CALL vve_wait_for_change(uint64_t* generation, uint32_t timeout_ms);

/* Copies the whole shared record, VVE_RECORD_SIZE bytes laid out as
 * docs/segment-format.md describes, into `out` under the named mutex, so
 * that no writer of any process tears it: a consistent snapshot of every
 * field at once. `size` is the room at `out`; only VVE_RECORD_SIZE bytes
 * are written. Returns 1 copied; 0, nothing written, when not initialised,
 * `out` is null, `size` is less than VVE_RECORD_SIZE, or the lock stays busy
 * for 500 ms. */
VVE_API int VVE_CALL vve_read_record(void* out, size_t size);

/* Where the named objects are: those this process holds, or, when it holds
 * none, where vve_init_share_mem would look for them now (found, and made
 * when missing, as it does). On POSIX `path` receives the object directory
 * and `reason` why that one ("named by VUVEZODEDUVER_OBJECT_DIR", ...); on
 * Windows, whose named objects live in the session's namespace, both are
 * empty. Each is written as UTF-8 with a terminating zero, cut at a
 * character boundary to fit its capacity (nothing when null or 0); a path
 * buffer of VVE_OBJECT_DIRECTORY_MAX bytes always fits. Returns 0 when the
 * directory can be used, else the native error (errno) that keeps
 * vve_init_share_mem from it; vve_last_failure tells the rest. */
VVE_API uint32_t VVE_CALL vve_object_directory(char* path, size_t path_capacity, char* reason,
                                               size_t reason_capacity);

/* Which step the last failed initialisation of this process failed at:
 * VVE_STEP_MAPPING, VVE_STEP_VIEW or VVE_STEP_MUTEX, with the native error
 * (errno, or GetLastError on Windows) in *code when `code` is not null; 0,
 * *code untouched, when nothing failed since the last successful one. */
VVE_API int VVE_CALL vve_last_failure_step(uint32_t* code);

/* The code page in which the shared texts are stored and read back:
 * VVE_CODE_PAGE_GB18030, or VVE_CODE_PAGE_GBK where the system lacks it,
 * chosen by this process's first successful initialisation; 0 before it. */
VVE_API int VVE_CALL vve_code_page(void);

#ifdef __cplusplus
}
#endif

#endif /* VUVEZODEDUVER_C_H_ */
