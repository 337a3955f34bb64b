// Cover and trailer pages: a document embedded in the job file, or the first
// page of the GDI file whose path the job file names.
#include "sheet_page.h"

#include "reader.h"
#include "nqgdi_ini.h"
#include "page_order.h"
#include "startup.h"

#include <windows.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tslib {
namespace {

constexpr char kMissingCaption[] = "Error";
constexpr size_t kDirectoryRoom = 260;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// [Directory] GdiFileDir, without its trailing separators.
std::string GdiFileDirectory() {
    namespace ini = nqgdi_ini;
    char value[kDirectoryRoom] = {};
    GetPrivateProfileStringA(ini::Directory::Section, ini::Directory::GdiFileDir, "", value,
                             sizeof value, Shared()->iniPath);
    std::string dir(value, strnlen(value, sizeof value));
    while (!dir.empty() && IsSeparator(dir.back())) {
        dir.pop_back();
    }
    return dir;
}

// The path comes from the job file: it is opened only when it names a file
// right inside the GDI file directory of the settings, either with that
// directory or as a plain name, which the settings dialog also takes as a
// file of that directory. nullopt for any other path.
std::optional<std::string> GdiDirectoryFile(std::string_view path) {
    const std::string dir = GdiFileDirectory();
    if (dir.empty()) {
        return std::nullopt;
    }
    if (IsPlainFileName(path)) {
        return dir + "\\" + std::string(path);
    }
    if (path.size() <= dir.size() + 1 || !SameText(path.substr(0, dir.size()), dir) ||
        !IsSeparator(path[dir.size()]) || !IsPlainFileName(path.substr(dir.size() + 1))) {
        return std::nullopt;
    }
    return std::string(path);
}

} // namespace

DWORD PrintEmbeddedPage(uint32_t code) {
    const GdiPageHeader& header = Shared()->jobHeader;
    const uint32_t base = code == ORDER_COVER ? header.coverOffset : header.trailerOffset;
    if (base == 0) {
        return PrintAttachedPageFile(code);
    }
    const std::optional<JobFile>& job = Reader().file;
    if (!job) {
        return 0;
    }
    return PrintSheetDocument(*job, base, {.sheetFlag = true});
}

DWORD PrintAttachedPageFile(uint32_t code) {
    const GdiPageHeader& header = Shared()->jobHeader;
    const char* field = code == ORDER_COVER ? header.coverPath : header.trailerPath;
    const std::string path(field, strnlen(field, GDI_PATH_CHARS));
    std::optional<JobFile> file;
    if (const std::optional<std::string> inDirectory = GdiDirectoryFile(path)) {
        file = JobFile::Open(*inDirectory);
    }
    if (!file) {
        const std::string text = "Cannot find file:" + path + " .\n Do you want to print continue?";
        return MessageBoxA(nullptr, text.c_str(), kMissingCaption, MB_YESNO) == IDYES ? 1 : 0;
    }
    return PrintSheetDocument(*file, 0, {.protect = true, .sheetFlag = true});
}

} // namespace tslib
