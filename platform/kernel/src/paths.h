// Windows paths at the boundary: translation into the root and back, and error codes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "winkernel.h"

namespace tskernel {

// Host path of a Windows path; refused or NULL paths set ERROR_PATH_NOT_FOUND.
std::optional<std::filesystem::path> ToHost(LPCSTR windowsPath);
std::optional<std::filesystem::path> ToHost(std::string_view windowsPath);

// The Windows path of a host path inside a drive folder of the root.
std::optional<std::string> ToWindows(const std::filesystem::path& host);

// ERROR_FILE_NOT_FOUND when the folder of `host` exists, else ERROR_PATH_NOT_FOUND.
DWORD MissingError(const std::filesystem::path& host);

// The Windows error for an errno value of a failed call on `host`.
DWORD ErrorFromErrno(int error, const std::filesystem::path& host = {});

// UTF-16 argument as UTF-8; NULL stays NULL.
std::optional<std::string> NarrowArg(LPCWSTR text);

// Windows' convention for a string answered into a caller's buffer: the length without the
// NUL when it fits, else the size needed with the NUL (and nothing written but a NUL).
UINT AnswerString(std::string_view text, LPSTR buffer, UINT size);
UINT AnswerString(std::u16string_view text, LPWSTR buffer, UINT size);

bool EqualNoCase(std::string_view a, std::string_view b);

} // namespace tskernel
