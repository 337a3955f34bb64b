/*
 * Translates paths between Windows form and host form under the root, and shapes results for
 * Windows callers as error codes and strings in sized buffers. The way in goes through
 * tsroot::HostPath; the way back canonicalises both the root and the host path, then reads the
 * first component below the root as the drive. Failed translations give an empty optional. ToHost
 * also sets the last error, while MissingError and ErrorFromErrno just return a code for the
 * caller to set.
 */
#include "paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "ts_root.h"

namespace tskernel {
namespace fs = std::filesystem;

std::optional<fs::path> ToHost(std::string_view windowsPath) {
    auto host = tsroot::HostPath(windowsPath);
    if (!host) {
        SetLastError(ERROR_PATH_NOT_FOUND);
    }
    return host;
}

std::optional<fs::path> ToHost(LPCSTR windowsPath) {
    // Tested first because building a string_view from NULL is undefined.
    if (windowsPath == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    return ToHost(std::string_view(windowsPath));
}

std::optional<std::string> ToWindows(const fs::path& host) {
    std::error_code ec;
    // Both paths are canonicalised so that links and ".." cannot spoil the comparison; the weak
    // form also accepts a path whose tail does not exist yet.
    fs::path root = fs::weakly_canonical(tsroot::RootDir(), ec);
    if (ec) {
        return std::nullopt;
    }
    fs::path full = fs::weakly_canonical(host, ec);
    if (ec) {
        return std::nullopt;
    }
    // Compares whole components, so under root /r/ts the path /r/ts2/c is outside, though its text
    // starts alike. The root itself is refused too, as it has no drive.
    auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (rootEnd != root.end() || fullIt == full.end()) {
        return std::nullopt;
    }
    std::string drive = fullIt->string();
    if (drive.size() != 1 || !std::isalpha(static_cast<unsigned char>(drive[0]))) {
        return std::nullopt;
    }
    std::string out = drive + ":";
    ++fullIt;
    // A bare drive keeps its backslash: folder c gives "c:\", while c/dir gives "c:\dir".
    if (fullIt == full.end()) {
        return out + "\\";
    }
    for (; fullIt != full.end(); ++fullIt) {
        if (!fullIt->empty()) {
            out += "\\" + fullIt->string();
        }
    }
    return out;
}

DWORD MissingError(const fs::path& host) {
    std::error_code ec;
    return fs::is_directory(host.parent_path(), ec) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

DWORD ErrorFromErrno(int error, const fs::path& host) {
    switch (error) {
    case ENOENT:
        return host.empty() ? ERROR_FILE_NOT_FOUND : MissingError(host);
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ELOOP:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    default:
        return ERROR_GEN_FAILURE;
    }
}

std::optional<std::string> NarrowArg(LPCWSTR text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    return tsroot::Narrow(std::u16string_view(text));
}

UINT AnswerString(std::string_view text, LPSTR buffer, UINT size) {
    // Strictly greater, to leave room for the NUL: "abc" fits in 4, while size 3 answers 4.
    if (buffer != nullptr && size > text.size()) {
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = '\0';
        return static_cast<UINT>(text.size());
    }
    if (buffer != nullptr && size > 0) {
        buffer[0] = '\0';
    }
    return static_cast<UINT>(text.size() + 1);
}

// Sizes here count UTF-16 units, not bytes.
UINT AnswerString(std::u16string_view text, LPWSTR buffer, UINT size) {
    if (buffer != nullptr && size > text.size()) {
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = u'\0';
        return static_cast<UINT>(text.size());
    }
    if (buffer != nullptr && size > 0) {
        buffer[0] = u'\0';
    }
    return static_cast<UINT>(text.size() + 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Equal sizes must be established first, since std::equal takes its length from a alone.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace tskernel
