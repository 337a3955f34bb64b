// The root: the directory tree that stands for the Windows machine.
//
// The root is chosen by the environment variable TS_ROOT, or a development
// default fixed at build time. Drive letters are folders of the root ("C:\"
// is <root>/C), and everything a stand-in keeps for itself (registry, window
// table, port reservations) lives in <root>/<name> beside the drives.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tsroot {

// The root directory of this process: TS_ROOT, else the build's default.
std::filesystem::path RootDir();

// Points this process (and the children it starts, through TS_ROOT) at another root.
void SetRootDir(const std::filesystem::path& dir);

// Host path of a Windows path. Each existing component is matched without
// regard to case; components that do not exist yet keep the case given.
// Refused (nullopt): an empty or UNC path, a path with characters Windows
// forbids, ".." above the drive folder, or a link that leads out of the
// root's drive folders (out of the root, or to the stand-ins' own folders).
// A path without a drive is taken relative to the current Windows directory.
std::optional<std::filesystem::path> HostPath(std::string_view windowsPath);
std::optional<std::filesystem::path> HostPath(std::u16string_view windowsPath);

// The current Windows directory used for relative paths ("C:\" at start).
std::string CurrentDirectory();
bool SetCurrentDirectory(std::string_view windowsPath);

// A folder of the root that a stand-in keeps its own state in, created on demand.
std::filesystem::path StateDir(std::string_view name);

// Replaces a host file's content as one step: a temporary beside it is written,
// flushed to disk and renamed over it, so a reader sees the old or the new file,
// never a part. The file keeps its permissions (0644 for a new one).
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view content);

// UTF-16 and UTF-8 conversions used at the boundary (invalid units become U+FFFD).
std::string Narrow(std::u16string_view text);
std::u16string Widen(std::string_view text);

} // namespace tsroot
