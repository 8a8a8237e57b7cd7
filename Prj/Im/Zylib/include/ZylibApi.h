// Import and export of the protocol library's classes.
#pragma once

#if defined(ZYLIB_STATIC) || defined(ZYLIB_BUILD)
#define ZYLIB_API
#else
#define ZYLIB_API __declspec(dllimport)
#endif
