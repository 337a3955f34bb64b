/*
 * Reads the driver's INI-style settings from a memory copy of the settings file, and derives from
 * them and from the data path the directories and temporary file names of a PDEV. GetResourceData
 * loads the copy and the section and key names, the profile functions search it, and the caller
 * then drops it with FreeResourceData. The parser works on a counted buffer and moves a position
 * forward only. The temporary names depend on the directory being set first, and the files they
 * reserve are recorded in flTempFiles for RemoveTempFiles.
 */
#include "settings_file.h"

#include "file_layer.h"
#include "string_utils.h"

namespace tsgdi {

namespace {

bool SameUpTo(const char* text, const char* wanted, ULONG n) {
    // wanted is NUL-terminated: a longer span than wanted never matches.
    ULONG len = GetStringLenA(wanted);
    return n <= len && CompareString(text, wanted, n) == 0;
}

} // namespace

// The search includes the byte at *pos. The position moves only on success, so a caller can go on
// from the old one after a miss.
BOOL StringSearch(const char* text, ULONG cbText, ULONG* pos, char ch) {
    for (ULONG i = *pos; i < cbText; ++i) {
        if (text[i] == ch) {
            *pos = i;
            return TRUE;
        }
    }
    return FALSE;
}

// The section name is passed with its brackets, since the compared span runs from '[' through ']'.
// In "[A]\r\nK=1" the span is 3 bytes, the line end is skipped and *pos becomes 5, at the K. On
// failure *pos is unchanged.
BOOL SearchSection(const char* text, ULONG cbText, ULONG* pos, const char* section) {
    ULONG at = *pos;
    while (StringSearch(text, cbText, &at, '[')) {
        ULONG open = at;
        if (!StringSearch(text, cbText, &at, ']')) {
            return FALSE;
        }
        ULONG span = at - open + 1;
        ++at;
        if (SameUpTo(text + open, section, span)) {
            // The cast keeps bytes from 0x80 up from comparing as negative and being skipped like
            // blanks.
            while (at < cbText && static_cast<unsigned char>(text[at]) < 0x30) {
                ++at;
            }
            // A header with nothing after it counts as not found, so the caller falls back to its
            // default.
            if (at >= cbText) {
                return FALSE;
            }
            *pos = at;
            return TRUE;
        }
    }
    return FALSE;
}

// Moves the start behind the last byte up to 0x30 before the '=', which drops line ends, blanks
// and whatever stood before them. The digit 0 also separates here, unlike in the value scan, which
// accepts it.
ULONG CheckKeyName(const char* text, ULONG* pos, ULONG end) {
    ULONG start = *pos;
    for (ULONG i = *pos; i < end; ++i) {
        if (static_cast<unsigned char>(text[i]) <= 0x30) {
            start = i + 1;
        }
    }
    *pos = start;
    return start;
}

// TRUE means that the key was found in the text. When the default is written instead the result is
// still FALSE, so a caller wanting either must look at out. *pcchOut is input as well as output:
// writing starts there, and callers set it to 0 first.
BOOL GetPrivateProfileString(const char* section, const char* key, const char* def,
                             const char* text, ULONG cbText, char* out, ULONG cbOut,
                             ULONG* pcchOut) {
    auto emit = [&](const char* src, ULONG n) {
        ULONG at = *pcchOut;
        // Without this test the unsigned subtraction below would wrap to a huge room when the
        // buffer is already full.
        if (at >= cbOut) {
            return;
        }
        ULONG room = cbOut - at - 1;
        if (n > room) {
            n = room;
        }
        for (ULONG i = 0; i < n; ++i) {
            out[at + i] = src[i];
        }
        out[at + n] = 0;
        *pcchOut = at + n;
    };
    auto fallback = [&]() {
        if (def != nullptr) {
            emit(def, GetStringLenA(def));
        }
        return FALSE;
    };
    if (text == nullptr || out == nullptr || pcchOut == nullptr) {
        return FALSE;
    }
    ULONG pos = 0;
    if (!SearchSection(text, cbText, &pos, section)) {
        return fallback();
    }
    for (;;) {
        ULONG s = pos;
        ULONG eq = s;
        if (!StringSearch(text, cbText, &eq, '=')) {
            return fallback();
        }
        ULONG keyStart = s;
        // The span may begin inside the previous value. For "Dir=C:\X\r\nModel=3" the second round
        // starts at the C, and this call trims it to "Model".
        CheckKeyName(text, &keyStart, eq);
        if (SameUpTo(text + keyStart, key, eq - keyStart)) {
            ULONG v = eq + 1;
            ULONG n = 0;
            while (v + n < cbText && n < kIniValueBytes - 1) {
                auto c = static_cast<unsigned char>(text[v + n]);
                // A value ends at the first byte below 0x30 or above 0x7F. Drive letters, colons,
                // backslashes and digits pass, while a blank, dot, minus or line end stops it:
                // "a.b" yields "a".
                if (c < 0x30 || c >= 0x80) {
                    break;
                }
                ++n;
            }
            emit(text + v, n);
            return TRUE;
        }
        pos = eq + 1;
        // Moves past a numeric value and its line end to the next letter. A '[' found there opens
        // another section, so the key is missing from this one.
        while (pos < cbText && static_cast<unsigned char>(text[pos]) < 0x40) {
            ++pos;
        }
        if (pos >= cbText || text[pos] == '[') {
            return fallback();
        }
    }
}

// A missing key or a character that is not a digit gives def, but an empty value gives 0. Larger
// numbers wrap at 16 bits: 65537 becomes 1.
USHORT GetPrivateProfileInt(const char* section, const char* key, USHORT def, const char* text,
                            ULONG cbText) {
    char value[kIniValueBytes];
    ULONG n = 0;
    if (!GetPrivateProfileString(section, key, nullptr, text, cbText, value, sizeof value, &n)) {
        return def;
    }
    ULONG v = 0;
    for (ULONG i = 0; i < n; ++i) {
        if (value[i] < '0' || value[i] > '9') {
            return def;
        }
        v = (v * 10 + static_cast<ULONG>(value[i] - '0')) & 0xFFFF;
    }
    return static_cast<USHORT>(v);
}

// Harmless to repeat, as the copy pointer is cleared after the free. GetResourceData relies on
// this, and so does FreePdev.
void FreeResourceData(PDEV* pdev) {
    if (pdev->pjIniCopy != nullptr) {
        EngFreeMem(pdev->pjIniCopy);
    }
    pdev->pjIniCopy = nullptr;
    pdev->cjIni = 0;
    CloseModule(&pdev->hIniModule, &pdev->pjIniView);
}

// section and key must each hold 256 bytes. On TRUE the copy stays in the PDEV until the caller
// releases it; on FALSE it is already released and both buffers are unwritten.
BOOL GetResourceData(PDEV* pdev, char* section, char* key, ULONG sectionId, ULONG keyId) {
    FreeResourceData(pdev);
    WCHAR name[256];
    LoadStringFromResourceFile(pdev->hModule, IDS_SETTINGS_FILE, name, 256);
    if (name[0] == 0 ||
        !LoadResourceFile(&pdev->hIniModule, &pdev->pjIniView, &pdev->cjIni, name) ||
        !GetModuleData(&pdev->pjIniCopy, &pdev->pjIniView, &pdev->hIniModule, pdev->cjIni)) {
        FreeResourceData(pdev);
        return FALSE;
    }
    WCHAR wide[256];
    LoadStringFromResourceFile(pdev->hModule, sectionId, wide, 256);
    TsWideCharToMultiByte(section, wide, 256);
    LoadStringFromResourceFile(pdev->hModule, keyId, wide, 256);
    TsWideCharToMultiByte(key, wide, 256);
    section[255] = 0;
    key[255] = 0;
    return TRUE;
}

// If the file cannot be loaded the printer type stays as it was; if the key is missing or not
// numeric it becomes 0.
void GetPrinterID(PDEV* pdev, ULONG sectionId, ULONG keyId) {
    char section[256];
    char key[256];
    if (!GetResourceData(pdev, section, key, sectionId, keyId)) {
        return;
    }
    pdev->dmPrivate.dwPrinterType = GetPrivateProfileInt(
        section, key, 0, reinterpret_cast<const char*>(pdev->pjIniCopy), pdev->cjIni);
    FreeResourceData(pdev);
}

// Cuts at the last backslash and clears the rest, so "C:\A\B.DAT" becomes "C:\A". A name without a
// backslash leaves the directory empty.
void RemoveDataFileName(PDEV* pdev) {
    ULONG len = GetStringLenW(pdev->wchDataDir);
    ULONG cut = 0;
    bool found = false;
    for (ULONG i = 0; i < len; ++i) {
        if (pdev->wchDataDir[i] == u'\\') {
            cut = i;
            found = true;
        }
    }
    for (ULONG i = found ? cut : 0; i < kPathChars; ++i) {
        pdev->wchDataDir[i] = 0;
    }
}

namespace {

// The length of path up to (not including) the backslash that ends its
// "System32" component; the whole length when there is none.
ULONG System32Cut(const WCHAR* path) {
    static const char kSystem32[] = "SYSTEM32";
    ULONG len = GetStringLenW(path);
    ULONG start = 1; // the first component is compared from its second character
    for (ULONG i = 0; i < len; ++i) {
        if (path[i] != u'\\') {
            continue;
        }
        bool match = start + 8 <= len;
        for (ULONG k = 0; match && k < 8; ++k) {
            WCHAR c = path[start + k];
            if (c >= u'a' && c <= u'z') {
                c = static_cast<WCHAR>(c - 32);
            }
            match = c == static_cast<WCHAR>(kSystem32[k]);
        }
        // For "C:\WINNT\SYSTEM32\SPOOL" the component starting at 9 matches when i reaches 17, so
        // the kept part is "C:\WINNT\SYSTEM32".
        if (match && i >= start) {
            return i;
        }
        start = i + 1;
    }
    return len;
}

// Copies at most 127 characters and zeroes the remainder, which guarantees a terminator. dst must
// have kPathChars elements.
void CopyCut(WCHAR* dst, const WCHAR* src, ULONG n) {
    ULONG limit = n < kPathChars - 1 ? n : kPathChars - 1;
    ULONG i = 0;
    for (; i < limit && src[i] != 0; ++i) {
        dst[i] = src[i];
    }
    for (; i < kPathChars; ++i) {
        dst[i] = 0;
    }
}

void Append(WCHAR* dst, const WCHAR* tail) {
    ULONG at = GetStringLenW(dst);
    for (ULONG i = 0; tail[i] != 0 && at < kPathChars - 1; ++i) {
        dst[at++] = tail[i];
    }
    dst[at] = 0;
}

} // namespace

void GetGdiTempSpoolFileDir(PDEV* pdev) {
    WCHAR data[kPathChars];
    CopyStringW(data, pdev->wchDataDir, kPathChars);
    CopyCut(pdev->wchTempDir, data, System32Cut(data));
}

// Needs wchDataDir and, for the suffix, hModule to be set already.
void ProcessGdiSpoolPath(PDEV* pdev, BOOL bAppend) {
    WCHAR data[kPathChars];
    CopyStringW(data, pdev->wchDataDir, kPathChars);
    CopyCut(pdev->wchSpoolDir, data, System32Cut(data));
    if (bAppend) {
        WCHAR suffix[256];
        LoadStringFromResourceFile(pdev->hModule, IDS_SPOOL_DIR_SUFFIX, suffix, 256);
        Append(pdev->wchSpoolDir, suffix);
    }
}

void GetGdiFileDir(PDEV* pdev, ULONG sectionId, ULONG keyId) {
    char section[256];
    char key[256];
    if (!GetResourceData(pdev, section, key, sectionId, keyId)) {
        return;
    }
    char value[kIniValueBytes];
    ULONG n = 0;
    // The result can be ignored: value and n are filled from the default when the section or key
    // is absent.
    GetPrivateProfileString(section, key, "C:\\WINNT\\SYSTEM32\\",
                            reinterpret_cast<const char*>(pdev->pjIniCopy), pdev->cjIni, value,
                            sizeof value, &n);
    FreeResourceData(pdev);

    constexpr ULONG kDirChars = 64;
    // Converts at most 64 characters into a cleared buffer of 128, so the text is always
    // terminated.
    auto widen = [&](WCHAR* dst, ULONG chars) {
        for (ULONG i = 0; i < kPathChars; ++i) {
            dst[i] = 0;
        }
        ULONG bytes = 0;
        EngMultiByteToUnicodeN(dst, (chars < kDirChars ? chars : kDirChars) * sizeof(WCHAR), &bytes,
                               value, chars);
    };
    widen(pdev->wchSpoolDir, n);
    ULONG cut = 0;
    for (ULONG i = 0; i < n; ++i) {
        if (value[i] == '\\') {
            cut = i;
        }
    }
    // The spool directory keeps the whole value, these two stop before its last backslash. The
    // default has 18 characters with the last backslash at 17, giving "C:\WINNT\SYSTEM32".
    widen(pdev->wchTempDir, cut);
    widen(pdev->wchDataDir, cut);
    WCHAR suffix[256];
    LoadStringFromResourceFile(pdev->hModule, IDS_DATA_DIR_SUFFIX, suffix, 256);
    Append(pdev->wchDataDir, suffix);
}

TempName GetTempFileName(WCHAR* out, const WCHAR* dir, HANDLE hModule, ULONG templateId,
                         const ENG_TIME_FIELDS& time, ULONG pos) {
    WCHAR name[256];
    ULONG len = LoadStringFromResourceFile(hModule, templateId, name, 256);
    ULONG first = time.usMilliseconds % 256;
    auto fill = [&](ULONG v) {
        if (pos + 2 < len) {
            // The digits go in lowest first, so 123 is written as "321".
            name[pos] = static_cast<WCHAR>(u'0' + v % 10);
            name[pos + 1] = static_cast<WCHAR>(u'0' + (v / 10) % 10);
            name[pos + 2] = static_cast<WCHAR>(u'0' + (v / 100) % 10);
        }
        IncludeTsSpoolPath(out, kPathChars, dir, name);
    };
    if (pos + 2 >= len) {
        fill(first);
        return TempName::Unreserved;
    }
    // Two documents printing at once must never share a file: create the file
    // now, taking the next number while one exists.
    HSEMAPHORE sem = Driver().hSpoolSemaphore;
    // Held across both the test and the creation; otherwise two PDEVs could find the same number
    // free.
    EngAcquireSemaphore(sem);
    TempName result = TempName::None;
    for (ULONG k = 0; k < 1000 && result == TempName::None; ++k) {
        // The modulo visits each of the 1000 numbers once, whatever the start: from 200, the try
        // with k = 900 uses 100.
        fill((first + k) % 1000);
        HANDLE existing = EngLoadModule(out);
        if (existing != nullptr) {
            EngFreeModule(existing);
            continue;
        }
        // Creating the file with one byte reserves the name, and it stays on disk after the module
        // is freed.
        HANDLE created = EngLoadModuleForWrite(out, 1);
        if (created != nullptr) {
            EngFreeModule(created);
            result = TempName::Created;
        } else {
            result = TempName::Unreserved; // the directory refuses new files
        }
    }
    if (result != TempName::Created) {
        // The loop may have left a later number in out, so the name returns to the first choice.
        fill(first);
    }
    EngReleaseSemaphore(sem);
    return result;
}

// Expects the files to be closed already. Clearing the bits makes a second call delete nothing.
void RemoveTempFiles(PDEV* pdev) {
    const struct {
        ULONG bit;
        const WCHAR* path;
    } files[] = {
        {TEMP_SPOOL, pdev->wchSpoolFile},       {TEMP_NUP, pdev->wchNupFile},
        {TEMP_ROTATE, pdev->wchRotateFile},     {TEMP_PAGE, pdev->wchPageFile},
        {TEMP_COMPRESS, pdev->wchCompressFile},
    };
    for (const auto& f : files) {
        if (pdev->flTempFiles & f.bit) {
            EngDeleteFile(const_cast<WCHAR*>(f.path));
        }
    }
    pdev->flTempFiles = 0;
}

} // namespace tsgdi
