// Fills a caller's buffer with records and the strings and blocks they point
// to, as the spooler's Get and Enum calls do: the records first, what they
// point to after them. Nothing is written unless everything fits.
#pragma once

#include "winkernel.h"
#include "winspool.h"

#include <cstring>
#include <span>
#include <string>

namespace tsspooler {

class RecordBuffer {
  public:
    RecordBuffer(LPBYTE buffer, size_t size, size_t fixed)
        : buffer_(buffer), size_(size), used_(fixed), writing_(buffer != nullptr) {}

    // Where the copy of the text lies in the caller's buffer; nullptr while sizing.
    LPWSTR String(std::u16string_view text) {
        auto* p = Place(std::as_bytes(std::span(text.data(), text.size())), alignof(char16_t),
                        sizeof(char16_t));
        return reinterpret_cast<LPWSTR>(p);
    }
    BYTE* Block(std::span<const BYTE> bytes) {
        return Place(std::as_bytes(bytes), 8, 0);
    }
    size_t Needed() const { return used_; }
    bool Writing() const { return writing_; }

  private:
    BYTE* Place(std::span<const std::byte> bytes, size_t align, size_t terminator) {
        used_ = (used_ + align - 1) / align * align;
        BYTE* at = writing_ ? buffer_ + used_ : nullptr;
        if (at != nullptr) {
            std::memcpy(at, bytes.data(), bytes.size());
            std::memset(at + bytes.size(), 0, terminator);
        }
        used_ += bytes.size() + terminator;
        return at;
    }

    LPBYTE buffer_;
    size_t size_;
    size_t used_;
    bool writing_;
};

// Runs fill(RecordBuffer&) once to size the answer and, when the caller's
// buffer holds it, once more to write it. *needed always gets the size.
template <class Fill> BOOL FillRecords(LPBYTE buffer, DWORD size, LPDWORD needed, size_t fixed,
                                       Fill fill) {
    RecordBuffer sizing(nullptr, 0, fixed);
    fill(sizing);
    if (needed != nullptr)
        *needed = static_cast<DWORD>(sizing.Needed());
    if (buffer == nullptr || size < sizing.Needed()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    RecordBuffer writing(buffer, size, fixed);
    fill(writing);
    return TRUE;
}

} // namespace tsspooler
