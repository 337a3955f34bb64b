// lstr* and CharUpper/CharLower. NULL arguments are tolerated as Windows tolerates them.
#include <type_traits>

#include "winkernel.h"

namespace {

template <typename C> int Length(const C* s) {
    if (s == nullptr) {
        return 0;
    }
    int n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

// Has no bound: dst needs room for src and its NUL, and the two must not overlap.
template <typename C> C* Copy(C* dst, const C* src) {
    if (dst == nullptr || src == nullptr) {
        return nullptr;
    }
    C* d = dst;
    while ((*d++ = *src++) != 0) {
    }
    return dst;
}

// max counts the NUL, so copying "abcdef" with max 4 gives "abc". With max 0 or less nothing is
// written, not even a NUL.
template <typename C> C* CopyN(C* dst, const C* src, int max) {
    if (dst == nullptr || src == nullptr) {
        return nullptr;
    }
    if (max <= 0) {
        return dst;
    }
    int i = 0;
    // The bound is tested before src is read, so src needs no NUL within its first max - 1 units.
    for (; i < max - 1 && src[i] != 0; ++i) {
        dst[i] = src[i];
    }
    dst[i] = 0;
    return dst;
}

template <typename C> C* Cat(C* dst, const C* src) {
    if (dst == nullptr || src == nullptr) {
        return nullptr;
    }
    // Starts on dst's NUL, which the first copied unit overwrites; dst must therefore be
    // terminated already.
    Copy(dst + Length(dst), src);
    return dst;
}

// Plain char may be signed, which would make 0xE9 negative and sort it below 'A'; here it counts
// as 233.
template <typename C> unsigned Unit(C c) {
    return static_cast<std::make_unsigned_t<C>>(c);
}

unsigned FoldAscii(unsigned c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Stops at the first difference or at a shared NUL. A NUL is lower than any other unit, so "ab"
// comes before "abc".
template <typename C> int CompareRaw(const C* a, const C* b, bool fold) {
    for (;; ++a, ++b) {
        unsigned x = Unit(*a);
        unsigned y = Unit(*b);
        if (fold) {
            x = FoldAscii(x);
            y = FoldAscii(y);
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
        if (x == 0) {
            return 0;
        }
    }
}

// Without case, then lower case before upper case at the first difference: Windows' order
// for ASCII letters. Other characters compare by code.
template <typename C> int Compare(const C* a, const C* b, bool fold) {
    if (a == nullptr || b == nullptr) {
        // Two NULLs are equal, and NULL sorts before any string, even an empty one.
        return a == b ? 0 : a == nullptr ? -1 : 1;
    }
    int folded = CompareRaw(a, b, true);
    if (folded != 0 || fold) {
        return folded;
    }
    // Reached only when the strings differ in case at most. For "a" and "A" the raw result is 1,
    // so the answer is -1; identical strings stay 0.
    return -CompareRaw(a, b, false); // 'a' (97) above 'A' (65) in code, before it here
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Converts in place, so s must be writable unless it carries a single character.
template <char (*F)(char)> LPSTR Convert(LPSTR s) {
    // Must come before any dereference: a value this small is a character, not an address.
    if (IS_INTRESOURCE(s)) {
        // One character in the low word.
        auto c = static_cast<char>(reinterpret_cast<uintptr_t>(s) & 0xFF);
        // Going through unsigned char keeps 0xE9 from being sign-extended into the upper bits of
        // the result.
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(F(c))));
    }
    for (char* p = s; *p != '\0'; ++p) {
        *p = F(*p);
    }
    return s;
}

} // namespace

int WINAPI lstrlenA(LPCSTR s) {
    return Length(s);
}
int WINAPI lstrlenW(LPCWSTR s) {
    return Length(s);
}
LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src) {
    return Copy(dst, src);
}
LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src) {
    return Copy(dst, src);
}
LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int max) {
    return CopyN(dst, src, max);
}
LPWSTR WINAPI lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
    return CopyN(dst, src, max);
}
LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src) {
    return Cat(dst, src);
}
LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src) {
    return Cat(dst, src);
}
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
    return Compare(a, b, false);
}
int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b) {
    return Compare(a, b, false);
}
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
    return Compare(a, b, true);
}
int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    return Compare(a, b, true);
}
LPSTR WINAPI CharUpperA(LPSTR s) {
    return s == nullptr ? nullptr : Convert<Upper>(s);
}
LPSTR WINAPI CharLowerA(LPSTR s) {
    return s == nullptr ? nullptr : Convert<Lower>(s);
}
