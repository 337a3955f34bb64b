// Bounded string copies: each result ends with a NUL inside its count.
#pragma once

#include <windows.h>

#include <cstddef>

namespace nqgdiui {

// A count of 0 or less means the source length + 1.
void AnsiToWide(WCHAR* dst, const char* src, int count);
void WideToAnsi(char* dst, const WCHAR* src, int count);
// Copies and fills the rest of the count with zeros.
void CopyWidePadded(WCHAR* dst, const WCHAR* src, int count);
size_t WideLength(const WCHAR* s, size_t max);
// Joins a and b into dst of count bytes; false (dst empty) when they do not fit.
bool JoinAnsi(char* dst, size_t count, const char* a, const char* b);
bool JoinWide(WCHAR* dst, size_t count, const WCHAR* a, const WCHAR* b);

} // namespace nqgdiui
