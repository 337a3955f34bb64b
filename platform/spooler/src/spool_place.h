// Where job files go: the library's spool directory, the job file names
// "GDI%X.TMP" and their titles in NQGDI.INI [JobDescriptions].
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "temp_file.h"
#include "wintypes.h"

namespace tsspooler {

struct SpoolDir {
    std::string windowsPath; // [Spooler] SpoolDir without a trailing backslash
    std::filesystem::path hostPath;
};

// NQGDI.INI in the system directory.
std::string NqgdiIniPath();

// The spool directory as the library reads it (default "E:\Spooltest", one
// trailing backslash removed); nullopt and error when it is not an existing
// directory inside the root.
std::optional<SpoolDir> FindSpoolDir(std::string& error);

// "GDI%X.TMP" of a number.
std::string JobFileName(WORD number);

struct PublishedJob {
    WORD number = 0;
    std::string fileName;
    std::string windowsPath;
};

// Gives the temporary file the next free job file name in the spool
// directory. The last number used is kept in the root's "spooler" state
// folder under a file lock, so processes never pick the same name.
std::optional<PublishedJob> PublishJobFile(TempFile& file, const SpoolDir& dir, std::string& error);

// Puts the title under the file name in [JobDescriptions]; an empty title
// removes the key, so the library's default "Untitled" applies.
bool RecordTitle(const std::string& fileName, const std::string& title);

} // namespace tsspooler
