// The 16-bit file family over the same handles: an HFILE is the handle's value.
#include "winkernel.h"

namespace {

// Widening through intptr_t keeps the sign, so HFILE_ERROR (-1) becomes INVALID_HANDLE_VALUE and
// not a large positive value.
HANDLE ToHandle(HFILE file) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file));
}

// The reverse of ToHandle. Narrowing loses nothing for table handles, which start at 0x100 and
// grow by 4, as long as they fit 32 bits.
HFILE ToHfile(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) {
        return HFILE_ERROR;
    }
    return static_cast<HFILE>(reinterpret_cast<intptr_t>(handle));
}

// The low two bits of the mode select the access; OF_READ and the unused value 3 both end in read
// only. ShareOf reads its own bits of the same mode: OF_READWRITE | OF_SHARE_DENY_WRITE gives read
// and write access while others may only read.
DWORD AccessOf(int mode) {
    switch (mode & 0x3) {
    case OF_WRITE:
        return GENERIC_WRITE;
    case OF_READWRITE:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return GENERIC_READ;
    }
}

// The OF_ flags say what others are denied, the FILE_SHARE_ flags what they are allowed, so each
// case is the complement. Compatibility mode and deny-none share everything.
DWORD ShareOf(int mode) {
    switch (mode & 0x70) {
    case OF_SHARE_EXCLUSIVE:
        return 0;
    case OF_SHARE_DENY_WRITE:
        return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ:
        return FILE_SHARE_WRITE;
    default:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

LONG Write(HFILE file, LPCCH buffer, LONG bytes) {
    HANDLE h = ToHandle(file);
    // A write of zero bytes is a request to cut or extend the file at the current position, so it
    // must not reach WriteFile.
    if (bytes == 0) {
        return SetEndOfFile(h) ? 0 : HFILE_ERROR;
    }
    if (bytes < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    DWORD written = 0;
    if (!WriteFile(h, buffer, static_cast<DWORD>(bytes), &written, nullptr)) {
        // Bytes that did get out before a failure are reported as a short write; HFILE_ERROR means
        // that nothing was written.
        return written > 0 ? static_cast<LONG>(written) : HFILE_ERROR;
    }
    return static_cast<LONG>(written);
}

LONG Read(HFILE file, LPVOID buffer, LONG bytes) {
    if (bytes < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    DWORD read = 0;
    if (!ReadFile(ToHandle(file), buffer, static_cast<DWORD>(bytes), &read, nullptr)) {
        return HFILE_ERROR;
    }
    return static_cast<LONG>(read);
}

} // namespace

// Opens existing files only. The last error on failure is whatever CreateFileA left.
HFILE WINAPI _lopen(LPCSTR path, int mode) {
    return ToHfile(
        CreateFileA(path, AccessOf(mode), ShareOf(mode), nullptr, OPEN_EXISTING, 0, nullptr));
}

// An existing file is emptied by CREATE_ALWAYS. The attribute argument is ignored.
HFILE WINAPI _lcreat(LPCSTR path, int) {
    return ToHfile(CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Does not go through Read, whose signed count would reject requests above 0x7FFFFFFF. An error
// comes back as 0xFFFFFFFF.
UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes) {
    DWORD read = 0;
    if (!ReadFile(ToHandle(file), buffer, bytes, &read, nullptr)) {
        return static_cast<UINT>(HFILE_ERROR);
    }
    return read;
}

LONG WINAPI _hread(HFILE file, LPVOID buffer, LONG bytes) {
    return Read(file, buffer, bytes);
}

UINT WINAPI _lwrite(HFILE file, LPCCH buffer, UINT bytes) {
    // A larger count would turn negative in the cast to LONG below.
    if (bytes > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<UINT>(HFILE_ERROR);
    }
    return static_cast<UINT>(Write(file, buffer, static_cast<LONG>(bytes)));
}

LONG WINAPI _hwrite(HFILE file, LPCCH buffer, LONG bytes) {
    return Write(file, buffer, bytes);
}

LONG WINAPI _llseek(HFILE file, LONG offset, int origin) {
    DWORD pos = SetFilePointer(ToHandle(file), offset, nullptr, static_cast<DWORD>(origin));
    // 0xFFFFFFFF may also be a genuine low half of a position, so the last error decides whether
    // the call failed.
    if (pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        return HFILE_ERROR;
    }
    return static_cast<LONG>(pos);
}

// Success is 0 here, the opposite of CloseHandle's TRUE.
HFILE WINAPI _lclose(HFILE file) {
    return CloseHandle(ToHandle(file)) ? 0 : HFILE_ERROR;
}
