// Code-page conversions. The ANSI code page of the port is Windows-1252; UTF-8 is the other one.
#pragma once

#include "platform/wintypes.h"

constexpr UINT CP_ACP = 0;      // the ANSI code page: Windows-1252
constexpr UINT CP_OEMCP = 1;    // taken as Windows-1252 as well
constexpr UINT CP_1252 = 1252;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

VLMR_PLATFORM_API UINT GetACP();

// Windows-1252 maps all 256 bytes (the five bytes the code page leaves undefined, 0x81 0x8D 0x8F
// 0x90 0x9D, become U+0081 and so on), so every byte string round-trips.
// Lengths of -1 mean "zero-terminated, terminator included". An output size of 0 asks for the
// size needed. Returns the units written (or needed); 0 on failure with GetLastError set
// (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER, ERROR_NO_UNICODE_TRANSLATION).
// Invalid UTF-8 becomes U+FFFD unless MB_ERR_INVALID_CHARS is given.
VLMR_PLATFORM_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes,
                                          LPWSTR dst, int dstUnits);
// Characters that Windows-1252 cannot hold become the default character ('?' when NULL) and set
// *usedDefault. For UTF-8 the default-character arguments must be NULL; a lone surrogate becomes
// U+FFFD (or fails with WC_ERR_INVALID_CHARS).
VLMR_PLATFORM_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcUnits,
                                          LPSTR dst, int dstBytes, LPCSTR defaultChar,
                                          BOOL* usedDefault);
