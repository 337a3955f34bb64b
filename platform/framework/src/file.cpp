/*
 * Wraps a Win32 file handle and turns failed calls into CFileException, which carries a broad
 * cause and the system error code. handle_ is null while no file is open, and reading, writing and
 * seeking need it set. Opening reports failure by its result, while those operations throw.
 * SaveReplacing writes a sibling file first and moves it over the target at the end, so a failed
 * write leaves the target as it was.
 */
#include <string>

#include "fw_file.h"
#include "winkernel.h"

namespace {

int CauseOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return CFileException::fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return CFileException::badPath;
    case ERROR_ACCESS_DENIED:
        return CFileException::accessDenied;
    case ERROR_SHARING_VIOLATION:
        return CFileException::sharingViolation;
    case ERROR_DISK_FULL:
        return CFileException::diskFull;
    default:
        return CFileException::generic;
    }
}

[[noreturn]] void ThrowLast() {
    DWORD error = GetLastError();
    throw CFileException(CauseOf(error), static_cast<LONG>(error));
}

HANDLE AsHandle(void* h) {
    return static_cast<HANDLE>(h);
}

} // namespace

// A failed close goes unreported here, since a destructor must not throw; call Close to learn of
// it.
CFile::~CFile() {
    if (handle_ != nullptr) {
        CloseHandle(AsHandle(handle_));
    }
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* error) {
    // A file still open is closed first, and a failure of that close throws instead of returning
    // FALSE.
    Close();
    DWORD access = GENERIC_READ;
    if ((flags & 3) == modeWrite) {
        // Any mode other than modeWrite and modeReadWrite keeps the read access set above.
        access = GENERIC_WRITE;
    } else if ((flags & 3) == modeReadWrite) {
        access = GENERIC_READ | GENERIC_WRITE;
    }
    DWORD share = (flags & shareDenyWrite) ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    DWORD disposition = (flags & modeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE h =
        CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (error != nullptr) {
            DWORD code = GetLastError();
            *error = CFileException(CauseOf(code), static_cast<LONG>(code));
        }
        return FALSE;
    }
    handle_ = h;
    path_ = path;
    return TRUE;
}

void CFile::Close() {
    if (handle_ != nullptr) {
        HANDLE h = AsHandle(handle_);
        // Cleared before the close, so that after a throw the destructor does not close the same
        // handle again.
        handle_ = nullptr;
        if (!CloseHandle(h)) {
            ThrowLast();
        }
    }
}

UINT CFile::Read(void* buffer, UINT count) {
    DWORD got = 0;
    if (!ReadFile(AsHandle(handle_), buffer, count, &got, nullptr)) {
        ThrowLast();
    }
    // May be less than count; 0 for a nonzero count means the end of the file.
    return got;
}

void CFile::Write(const void* buffer, UINT count) {
    DWORD put = 0;
    if (!WriteFile(AsHandle(handle_), buffer, count, &put, nullptr)) {
        ThrowLast();
    }
    // A write that succeeds but comes up short is treated as a full disk.
    if (put != count) {
        throw CFileException(CFileException::diskFull, ERROR_DISK_FULL);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    // Splits the offset into two halves: 0x100000005 gives high 1 and low 5. The call writes the
    // new position's upper half back into high.
    LONG high = static_cast<LONG>(offset >> 32);
    DWORD low =
        SetFilePointer(AsHandle(handle_), static_cast<LONG>(offset & 0xFFFFFFFF), &high, from);
    if (low == 0xFFFFFFFF && GetLastError() != NO_ERROR) {
        ThrowLast();
    }
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

ULONGLONG CFile::GetPosition() const {
    LONG high = 0;
    // 0xFFFFFFFF is both the error mark and a valid lower half, so the last error decides.
    // Clearing it first keeps an older error from being taken for a failure.
    SetLastError(NO_ERROR);
    DWORD low = SetFilePointer(AsHandle(handle_), 0, &high, FILE_CURRENT);
    if (low == 0xFFFFFFFF && GetLastError() != NO_ERROR) {
        ThrowLast();
    }
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

ULONGLONG CFile::GetLength() const {
    DWORD high = 0;
    SetLastError(NO_ERROR);
    DWORD low = GetFileSize(AsHandle(handle_), &high);
    if (low == 0xFFFFFFFF && GetLastError() != NO_ERROR) {
        ThrowLast();
    }
    return (static_cast<ULONGLONG>(high) << 32) | low;
}

void CFile::Flush() {
    if (!FlushFileBuffers(AsHandle(handle_))) {
        ThrowLast();
    }
}

BOOL CFile::SaveReplacing(const char* path, const std::function<void(CFile&)>& write,
                          CFileException* error) {
    // The temporary name lies in the target's directory, so the final move is a rename within one
    // volume.
    std::string temp = std::string(path) + ".new";
    try {
        {
            // The inner scope ends the file's life before the move or the deletion, as an open
            // handle would block both.
            CFile file;
            CFileException cause;
            if (!file.Open(temp.c_str(), modeCreate | modeWrite | shareDenyWrite, &cause)) {
                throw cause;
            }
            write(file);
            file.Flush();
            // Closed by hand so that an error throws and stops the move; the destructor would hide
            // it.
            file.Close();
        }
        if (!MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
            ThrowLast();
        }
        return TRUE;
    } catch (const CFileException& e) {
        DeleteFileA(temp.c_str());
        if (error != nullptr) {
            *error = e;
        }
        return FALSE;
    } catch (...) {
        // Exceptions of other kinds, such as those from the callback, also remove the temporary
        // file but go on to the caller.
        DeleteFileA(temp.c_str());
        throw;
    }
}
