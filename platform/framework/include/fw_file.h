// CFile: a file of the machine by its Windows path, over the kernel's file
// services; failures throw CFileException. CFile::SaveReplacing writes a
// whole file at once, so a failed save never leaves a half-written file.
#pragma once

#include <functional>

#include "fw_exception.h"
#include "fw_string.h"
#include "wintypes.h"

class CFile {
  public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyWrite = 0x0020,
        modeCreate = 0x1000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // FALSE with the cause in error (when given) if the file cannot be opened.
    BOOL Open(const char* path, UINT flags, CFileException* error = nullptr);
    void Close();
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG GetPosition() const;
    ULONGLONG GetLength() const;
    void Flush();
    const CString& GetFilePath() const { return path_; }
    BOOL IsOpen() const { return handle_ != nullptr; }

    // Writes path whole through write(file): into a new file beside it, which
    // replaces path only when everything was written and flushed.
    static BOOL SaveReplacing(const char* path, const std::function<void(CFile&)>& write,
                              CFileException* error = nullptr);

  private:
    void* handle_ = nullptr; // the kernel's HANDLE
    CString path_;
};
