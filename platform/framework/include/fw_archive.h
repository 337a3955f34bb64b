// CArchive: objects to and from a file, little-endian, in the framework's
// archive form. Objects carry a tag: 0 for none, 0xFFFF for a class met for
// the first time (then its schema, the length of its name and the name),
// 0x8000 | index for a class met before, an index alone for an object met
// before; classes and objects share one index count starting at 1 (0x7FFF
// then a 32-bit index for indexes beyond 16 bits). Counts and string lengths
// take 16 bits, or a marker and more. A load checks every length against what
// is left of the file, and throws CArchiveException at anything it cannot read.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "fw_exception.h"
#include "fw_file.h"
#include "fw_object.h"
#include "fw_string.h"

class CArchive {
  public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive() = default;

    BOOL IsLoading() const { return mode_ == load; }
    BOOL IsStoring() const { return mode_ == store; }
    CFile* GetFile() const { return file_; }
    void Close() {}
    void Flush() {}

    void Write(const void* data, UINT count);
    // Reads exactly count bytes or throws endOfFile.
    void Read(void* data, UINT count);

    void WriteCount(DWORD count);
    DWORD ReadCount();
    void WriteString(const CString& text);
    CString ReadString();
    void WriteObject(const CObject* object);
    // The next object; nullptr for a null tag. With cls, anything not of
    // that class (or derived from it) is refused with badClass.
    CObject* ReadObject(const CRuntimeClass* cls);

    CArchive& operator<<(BYTE v) { return Put(v); }
    CArchive& operator<<(WORD v) { return Put(v); }
    CArchive& operator<<(DWORD v) { return Put(v); }
    CArchive& operator<<(LONG v) { return Put(v); }
    CArchive& operator<<(const CString& v) {
        WriteString(v);
        return *this;
    }
    CArchive& operator<<(const CObject* v) {
        WriteObject(v);
        return *this;
    }
    CArchive& operator>>(BYTE& v) { return Get(v); }
    CArchive& operator>>(WORD& v) { return Get(v); }
    CArchive& operator>>(DWORD& v) { return Get(v); }
    CArchive& operator>>(LONG& v) { return Get(v); }
    CArchive& operator>>(CString& v) {
        v = ReadString();
        return *this;
    }

  private:
    template <typename T> CArchive& Put(T v) {
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        }
        Write(bytes, sizeof(T));
        return *this;
    }
    template <typename T> CArchive& Get(T& v) {
        uint8_t bytes[sizeof(T)];
        Read(bytes, sizeof(T));
        uint64_t out = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            out |= static_cast<uint64_t>(bytes[i]) << (8 * i);
        }
        v = static_cast<T>(out);
        return *this;
    }
    void WriteTag(DWORD index, bool isClass);
    ULONGLONG Remaining() const;

    CFile* file_;
    UINT mode_;
    DWORD nextIndex_ = 1;
    // Storing: what was written, by address, with its index.
    std::map<const void*, DWORD> stored_;
    // Loading: what each index stands for.
    struct Loaded {
        const CRuntimeClass* cls;
        CObject* object;
    };
    std::map<DWORD, Loaded> loaded_;
};
