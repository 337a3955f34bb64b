// FindFirstFile / FindNextFile: a listing taken at the first call, walked by the handle.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>
#include <vector>

#include "file_time.h"
#include "handle_table.h"
#include "paths.h"
#include "ts_root.h"
#include "wildcard.h"

namespace tskernel {
namespace fs = std::filesystem;
namespace {

// Lists a directory through Windows find handles. First splits the pattern into folder and file
// part, collects and sorts the matching entries with their stat data in a FindState, and returns
// the first one along with a handle. Next hands out the rest from that list without going back to
// the disk, so files changed or deleted meanwhile appear as they were. Both are templates over the
// narrow and wide result structures, and the FillName overloads supply the part that differs.
struct Entry {
    std::string name;
    struct stat st;
};

struct FindState : KernelObject {
    static constexpr ObjectKind kKind = ObjectKind::Find;
    ObjectKind Kind() const override { return kKind; }
    // Never empty once a handle exists, since First fails when nothing matches.
    std::vector<Entry> entries;
    // Index of the entry the next call returns; First sets it to 1 because entry 0 has already
    // gone to its caller.
    size_t next = 0;
};

std::string Lower(std::string s) {
    for (char& c : s) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes of 0x80 and above can be in a signed char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

template <typename Data> void Fill(const Entry& e, Data* data) {
    // Has to run before FillName: the zeroing would wipe the name, and it also supplies the
    // terminator that FillName does not write.
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = S_ISDIR(e.st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if ((e.st.st_mode & S_IWUSR) == 0) {
        data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    }
    // FILE_ATTRIBUTE_NORMAL is valid only by itself, so it is set only if neither of the other two
    // applies.
    if (data->dwFileAttributes == 0) {
        data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    data->ftCreationTime = ToFileTime(e.st.st_mtim);
    data->ftLastAccessTime = ToFileTime(e.st.st_atim);
    data->ftLastWriteTime = ToFileTime(e.st.st_mtim);
    uint64_t size = S_ISDIR(e.st.st_mode) ? 0 : static_cast<uint64_t>(e.st.st_size);
    // A file of 5 GiB gives high 1 and low 1073741824.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
}

void FillName(const std::string& name, WIN32_FIND_DATAA* data) {
    std::memcpy(data->cFileName, name.data(), name.size());
}

void FillName(const std::string& name, WIN32_FIND_DATAW* data) {
    std::u16string wide = tsroot::Widen(name);
    std::copy(wide.begin(), wide.end(), data->cFileName);
}

bool NameFits(const std::string& name) {
    // Strictly less, to leave room for the terminating zero that FillName relies on. Both lengths
    // are tested whichever version is called, so the narrow and wide listings contain the same
    // names.
    return name.size() < MAX_PATH && tsroot::Widen(name).size() < MAX_PATH;
}

template <typename Data> HANDLE First(LPCSTR pattern, Data* data) {
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string full(pattern);
    std::replace(full.begin(), full.end(), '/', '\\');
    // "C:\logs\*.txt" splits into "C:\logs\" and "*.txt". A pattern that ends in a backslash has
    // an empty file part and fails below with ERROR_FILE_NOT_FOUND.
    size_t cut = full.find_last_of('\\');
    std::string dirPart;
    std::string filePart;
    if (cut == std::string::npos) {
        // "C:name" or "name": relative to the current directory
        if (full.size() >= 2 && full[1] == ':') {
            dirPart = full.substr(0, 2) + "\\";
            filePart = full.substr(2);
        } else {
            dirPart = tsroot::CurrentDirectory();
            filePart = full;
        }
    } else {
        dirPart = full.substr(0, cut + 1);
        filePart = full.substr(cut + 1);
    }
    if (filePart.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto dir = ToHost(dirPart);
    std::error_code ec;
    if (!dir || !fs::is_directory(*dir, ec)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto state = std::make_shared<FindState>();
    // The error_code forms keep the iteration from throwing; an error midway ends the loop, and
    // the entries read so far are still used. directory_iterator leaves out "." and "..".
    for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!NameFits(name) || !MatchesWildcard(filePart, name)) {
            continue;
        }
        Entry e{name, {}};
        // stat follows links, so a link is listed with the type, size and times of what it leads
        // to.
        if (::stat(it->path().c_str(), &e.st) != 0) {
            continue; // a dangling link
        }
        state->entries.push_back(std::move(e));
    }
    // directory_iterator promises no order, so sorting makes the result repeatable. Names that
    // differ only in case compare equal and may come out either way round.
    std::sort(state->entries.begin(), state->entries.end(),
              [](const Entry& a, const Entry& b) { return Lower(a.name) < Lower(b.name); });
    if (state->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    Fill(state->entries[0], data);
    FillName(state->entries[0].name, data);
    state->next = 1;
    SetLastError(NO_ERROR);
    return AddHandle(std::move(state));
}

template <typename Data> BOOL Next(HANDLE find, Data* data) {
    auto state = Lookup<FindState>(find);
    if (!state) {
        return FALSE;
    }
    // Checked before next advances, so a call with a null data pointer does not use up an entry.
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // next stays at the end, so further calls keep answering ERROR_NO_MORE_FILES until the handle
    // is closed.
    if (state->next >= state->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    const Entry& e = state->entries[state->next++];
    Fill(e, data);
    FillName(e.name, data);
    return TRUE;
}

} // namespace
} // namespace tskernel

using namespace tskernel;

HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    return First(pattern, data);
}

HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    auto narrow = NarrowArg(pattern);
    // If the conversion gives nothing, First receives null and sets ERROR_INVALID_PARAMETER.
    return First(narrow ? narrow->c_str() : nullptr, data);
}

BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
    return Next(find, data);
}

BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
    return Next(find, data);
}

BOOL WINAPI FindClose(HANDLE find) {
    return RemoveHandle(find, ObjectKind::Find) ? TRUE : FALSE;
}
