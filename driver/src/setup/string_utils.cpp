/*
 * Copies, measures, searches and compares narrow and wide strings, builds spool paths, clips
 * rectangles and grows pool buffers. The terminated copies share one bounded template and differ
 * in the conversion passed to it; length and comparison likewise have one template for both
 * character widths. Nothing is remembered between calls: results go to the caller's memory or come
 * back as the return value.
 */
#include "string_utils.h"

#include "pdev.h"

namespace tsgdi {

namespace {

// n is the size of dst in characters, terminator included. With n = 4, "abcdef" gives a, b, c,
// NUL, while "a" gives a and three NULs, so no old characters stay in dst.
template <typename D, typename S, typename Conv>
void CopyBounded(D* dst, const S* src, ULONG n, Conv conv) {
    if (n == 0 || src == nullptr || dst == nullptr) {
        return;
    }
    ULONG i = 0;
    for (; i + 1 < n && src[i] != 0; ++i) {
        dst[i] = conv(src[i]);
    }
    for (; i < n; ++i) {
        dst[i] = 0;
    }
}

template <typename C> ULONG Length(const C* s) {
    ULONG n = 0;
    if (s != nullptr) {
        while (s[n] != 0) {
            ++n;
        }
    }
    return n;
}

template <typename C> C Upper(C c) {
    return (c >= 'a' && c <= 'z') ? static_cast<C>(c - 32) : c;
}

// A NUL does not end the comparison, so both buffers need n readable characters unless they differ
// earlier. "ABCDE" against "abXde" with n = 5 differs at index 2 and gives 3.
template <typename C> ULONG Compare(const C* a, const C* b, ULONG n) {
    for (ULONG i = 0; i < n; ++i) {
        if (Upper(a[i]) != Upper(b[i])) {
            return n - i;
        }
    }
    return 0;
}

} // namespace

void CopyStringW(WCHAR* dst, const WCHAR* src, ULONG n) {
    CopyBounded(dst, src, n, [](WCHAR c) { return c; });
}

void CopyStringA(char* dst, const char* src, ULONG n) {
    CopyBounded(dst, src, n, [](char c) { return c; });
}

void CopyStringAW(WCHAR* dst, const char* src, ULONG n) {
    CopyBounded(dst, src, n, [](char c) {
        // Going through signed char fixes the sign whatever the compiler makes of plain char: 0xE9
        // becomes 0xFFE9.
        return static_cast<WCHAR>(static_cast<int16_t>(static_cast<signed char>(c)));
    });
}

void CopyStringWA(char* dst, const WCHAR* src, ULONG n) {
    CopyBounded(dst, src, n, [](WCHAR c) { return static_cast<char>(c & 0xFF); });
}

void TsWideCharToMultiByte(char* dst, const WCHAR* src, ULONG n) {
    for (ULONG i = 0; i < n; ++i) {
        dst[i] = static_cast<char>(src[i] & 0xFF);
    }
}

ULONG GetStringLenW(const WCHAR* s) {
    return Length(s);
}
ULONG GetStringLenA(const char* s) {
    return Length(s);
}

const WCHAR* StringSearchW(const WCHAR* s, WCHAR ch) {
    for (; s != nullptr && *s != 0; ++s) {
        if (*s == ch) {
            return s;
        }
    }
    return nullptr;
}

const char* StringSearchA(const char* s, char ch) {
    for (; s != nullptr && *s != 0; ++s) {
        if (*s == ch) {
            return s;
        }
    }
    return nullptr;
}

ULONG CompareString(const char* a, const char* b, ULONG n) {
    return Compare(a, b, n);
}
ULONG CompareStringW(const WCHAR* a, const WCHAR* b, ULONG n) {
    return Compare(a, b, n);
}

ULONG GetFileNamePos(const WCHAR* path) {
    ULONG pos = 0;
    for (ULONG i = 0; path != nullptr && path[i] != 0; ++i) {
        if (path[i] == u'\\') {
            pos = i;
        }
    }
    return pos;
}

void IncludeTsSpoolPath(WCHAR* out, ULONG cchOut, const WCHAR* dir, const WCHAR* name) {
    if (out == nullptr || cchOut == 0) {
        return;
    }
    ULONG n = 0;
    // Keeps one place free for the final NUL; characters that do not fit are dropped silently, so
    // a long path comes out cut.
    auto put = [&](WCHAR c) {
        if (n + 1 < cchOut) {
            out[n++] = c;
        }
    };
    for (ULONG i = 0; dir != nullptr && dir[i] != 0; ++i) {
        put(dir[i]);
    }
    put(u'\\');
    if (name != nullptr) {
        ULONG pos = GetFileNamePos(name);
        // After the last backslash; a name whose only backslash leads keeps it.
        const WCHAR* tail = (name[pos] == u'\\' && pos > 0) ? name + pos + 1 : name;
        for (; *tail != 0; ++tail) {
            put(*tail);
        }
    }
    out[n] = 0;
}

BOOL bIntersect(const RECTL* a, const RECTL* b, RECTL* out) {
    out->left = a->left > b->left ? a->left : b->left;
    out->right = a->right < b->right ? a->right : b->right;
    // Rectangles that merely touch do not overlap. On this exit top and bottom of out are left
    // unwritten.
    if (out->left >= out->right) {
        return FALSE;
    }
    out->top = a->top > b->top ? a->top : b->top;
    out->bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
    return out->top < out->bottom ? TRUE : FALSE;
}

BOOL bIntersectAdj(RECTL* r) {
    if (r->left > r->right) {
        LONG t = r->left;
        r->left = r->right;
        r->right = t;
    }
    if (r->top > r->bottom) {
        LONG t = r->top;
        r->top = r->bottom;
        r->bottom = t;
    }
    return TRUE;
}

ULONG cIntersect(const RECTL* clip, RECTL* rects, ULONG n) {
    ULONG kept = 0;
    for (ULONG i = 0; i < n; ++i) {
        RECTL r;
        if (bIntersect(clip, &rects[i], &r)) {
            // kept never passes i, so packing in place cannot overwrite a rectangle still to be
            // read.
            rects[kept++] = r;
        }
    }
    return kept;
}

BOOL AllocMemory(PVOID* p, ULONG* cb, ULONG n) {
    if (*p != nullptr && *cb >= n) {
        return TRUE;
    }
    // The old contents are not carried over to the new buffer. Callers must test *p, since the
    // result does not tell a failure.
    if (*p != nullptr) {
        EngFreeMem(*p);
    }
    *p = EngAllocMem(0, n, kPoolTag);
    *cb = *p != nullptr ? n : 0;
    return TRUE;
}

} // namespace tsgdi
