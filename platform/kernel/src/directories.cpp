// The Windows directories, the current directory and module file names.
#include <algorithm>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "modules.h"
#include "paths.h"
#include "program.h"
#include "ts_root.h"

using namespace tskernel;

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
    return AnswerString(kSystemDirectory, buffer, size);
}

UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size) {
    return AnswerString(tsroot::Widen(kSystemDirectory), buffer, size);
}

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    return AnswerString(kWindowsDirectory, buffer, size);
}

UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
    return AnswerString(tsroot::Widen(kWindowsDirectory), buffer, size);
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    return AnswerString(tsroot::CurrentDirectory(), buffer, size);
}

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    return AnswerString(tsroot::Widen(tsroot::CurrentDirectory()), buffer, size);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR path) {
    auto host = ToHost(path);
    if (!host) {
        return FALSE;
    }
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing through the API; it just counts
    // as not a directory.
    if (!std::filesystem::is_directory(*host, ec)) {
        // Something that exists but is no folder gives ERROR_DIRECTORY; for a missing path
        // MissingError picks the code from the host path.
        SetLastError(std::filesystem::exists(*host, ec) ? ERROR_DIRECTORY : MissingError(*host));
        return FALSE;
    }
    // The host path served only for the check; the current directory is set from the Windows path.
    if (!tsroot::SetCurrentDirectory(path)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path) {
    auto narrow = NarrowArg(path);
    // A failed conversion goes on as a null pointer, so the narrow version decides the outcome.
    // The string stays alive in narrow until the call returns.
    return SetCurrentDirectoryA(narrow ? narrow->c_str() : nullptr);
}

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer) {
    static constexpr const char* kTemp = "C:\\TEMP\\";
    // The folder is made on demand, even when the caller only asks for the size. A failure to
    // create it is ignored, and the path is answered all the same.
    if (auto host = tsroot::HostPath(kTemp)) {
        std::error_code ec;
        std::filesystem::create_directories(*host, ec);
    }
    return AnswerString(kTemp, buffer, size);
}

namespace {
// Windows XP's convention: a short buffer gets what fits with a NUL, the result is the size.
DWORD AnswerModulePath(std::string_view path, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Strictly less, because the NUL needs a place too: a path of 10 characters needs size 11.
    // With size 10 the caller gets 9 characters and a NUL, and the result is 10.
    if (path.size() < size) {
        std::memcpy(buffer, path.data(), path.size());
        buffer[path.size()] = '\0';
        // The last error is set on success as well, so a code left from an earlier call can't be
        // taken for truncation.
        SetLastError(NO_ERROR);
        return static_cast<DWORD>(path.size());
    }
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}
} // namespace

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    auto path = ModulePath(module);
    if (!path) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return AnswerModulePath(*path, buffer, size);
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    auto path = ModulePath(module);
    if (!path) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // Widened before measuring, since size counts UTF-16 units here and not the bytes of the
    // narrow path.
    std::u16string wide = tsroot::Widen(*path);
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Size 0 was refused above, so size - 1 can't wrap around.
    size_t n = std::min<size_t>(wide.size(), size - 1);
    std::copy_n(wide.begin(), n, buffer);
    buffer[n] = u'\0';
    if (wide.size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(n);
}

// Works on the text alone and never asks whether the path exists. With the current directory
// C:\WORK, a/../b.txt becomes \WORK\a\..\b.txt, then the parts WORK and b.txt, then C:\WORK\b.txt.
DWORD WINAPI GetFullPathNameA(LPCSTR path, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
    if (path == nullptr || *path == '\0') {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string s(path);
    std::replace(s.begin(), s.end(), '/', '\\');
    std::string cur = tsroot::CurrentDirectory();
    std::string drive;
    if (s.size() >= 2 && s[1] == ':') {
        drive = s.substr(0, 2);
        s = s.substr(2);
        if (!s.starts_with('\\')) {
            s = "\\" + s; // a drive-relative path is taken from the drive's root
        }
    } else {
        // This relies on the current directory starting with a drive letter and a colon; the first
        // two characters are the drive and the rest the folder.
        drive = cur.substr(0, 2);
        if (!s.starts_with('\\')) {
            s = cur.substr(2) + "\\" + s;
        }
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    // A missing separator is clamped to the end of the string, so the last component is taken too;
    // pos then lands one past the end and stops the loop.
    while (pos <= s.size()) {
        size_t next = std::min(s.find('\\', pos), s.size());
        std::string comp = s.substr(pos, next - pos);
        pos = next + 1;
        if (comp.empty() || comp == ".") {
            continue;
        }
        if (comp == "..") {
            // At the root there is nothing to drop, so C:\..\a is C:\a.
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(comp);
    }
    std::string full = drive;
    for (const auto& p : parts) {
        full += "\\" + p;
    }
    bool trailing = std::string_view(path).ends_with('\\') || std::string_view(path).ends_with('/');
    if (parts.empty() || trailing) {
        full += "\\";
    }
    UINT result = AnswerString(full, buffer, bufferLength);
    if (filePart != nullptr) {
        *filePart = nullptr;
        // A result below the buffer length is taken to mean that the path was copied; otherwise
        // there is no text to point into. A path ending in a backslash has no file part. For
        // C:\WORK\b.txt the last backslash is at 7, so the pointer is buffer + 8.
        if (result < bufferLength && !full.ends_with('\\')) {
            *filePart = buffer + full.find_last_of('\\') + 1;
        }
    }
    return result;
}
