// String, path and rectangle routines of the driver (it has no C library
// string or path functions of the platform to call).
#pragma once

#include "winddi.h"

namespace tsgdi {

// Copy at most n - 1 characters, stop after a NUL, fill the rest of the n
// characters of dst with NULs. Nothing happens when n is 0 or src is NULL.
void CopyStringW(WCHAR* dst, const WCHAR* src, ULONG n);
void CopyStringA(char* dst, const char* src, ULONG n);
// The same, widening each byte (taken as signed: 0x80 and above get all high bits set).
void CopyStringAW(WCHAR* dst, const char* src, ULONG n);
// The same, keeping the low byte of each character.
void CopyStringWA(char* dst, const WCHAR* src, ULONG n);
// n characters, the low byte of each, no terminator added.
void TsWideCharToMultiByte(char* dst, const WCHAR* src, ULONG n);

ULONG GetStringLenW(const WCHAR* s);
ULONG GetStringLenA(const char* s);
// Pointer to the first ch in s; NULL when absent or s is empty.
const WCHAR* StringSearchW(const WCHAR* s, WCHAR ch);
const char* StringSearchA(const char* s, char ch);

// The number of characters not yet compared when the first difference is
// met, 0 when the n characters are equal; a-z compare equal to A-Z.
ULONG CompareString(const char* a, const char* b, ULONG n);
ULONG CompareStringW(const WCHAR* a, const WCHAR* b, ULONG n);

// Character index of the last backslash of path, 0 when it has none.
ULONG GetFileNamePos(const WCHAR* path);
// out = dir, a backslash, and the part of name after its last backslash (a
// backslash at the very start of name is kept). out holds cchOut characters.
void IncludeTsSpoolPath(WCHAR* out, ULONG cchOut, const WCHAR* dir, const WCHAR* name);

BOOL bIntersect(const RECTL* a, const RECTL* b, RECTL* out);
BOOL bIntersectAdj(RECTL* r);
ULONG cIntersect(const RECTL* clip, RECTL* rects, ULONG n);

// Grow-only pool buffer: keeps *p when *cb >= n, else frees it and allocates n
// bytes. Always TRUE; *p is NULL when the allocation failed.
BOOL AllocMemory(PVOID* p, ULONG* cb, ULONG n);

} // namespace tsgdi
