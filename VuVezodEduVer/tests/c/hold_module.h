/* The calls of hold_module.c: a counted hold, its end, and a setter. */
#ifndef VUVEZODEDUVER_TESTS_C_HOLD_MODULE_H_
#define VUVEZODEDUVER_TESTS_C_HOLD_MODULE_H_

#include "VuVezodEduVer_c.h"

#if defined(_WIN32)
#if defined(HOLD_MODULE_BUILDING)
#define HOLD_MODULE_API __declspec(dllexport)
#else
#define HOLD_MODULE_API __declspec(dllimport)
#endif
#else
#define HOLD_MODULE_API __attribute__((visibility("default")))
#endif

HOLD_MODULE_API int module_open(void);
HOLD_MODULE_API void module_close(void);
HOLD_MODULE_API int module_publish(void);

#endif /* VUVEZODEDUVER_TESTS_C_HOLD_MODULE_H_ */
