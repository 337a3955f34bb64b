// Rows of a source bitmap as gray levels for the engine's own image drawing,
// and the writing of a run of gray levels onto a 1-bit surface row.
#pragma once

#include "winddi.h"

#include <array>
#include <vector>

namespace tsengine::detail {

// The engine's gray level of a device colour (red in the low byte): red 5,
// green 9, blue 2 over 16; 128 and above is white.
inline BYTE GrayOfDeviceColor(ULONG color) {
    return static_cast<BYTE>(
        (5 * (color & 0xFF) + 9 * (color >> 8 & 0xFF) + 2 * (color >> 16 & 0xFF)) >> 4);
}

// A source bitmap read a row span at a time through its colour translation.
// Indexed colours are translated once per table entry, 16-bit values once per
// value met, and 24- and 32-bit pixels by their channel layout.
class SourceGray {
  public:
    // target: the surface drawn on; when the source shares its bits they are
    // read from a copy taken now.
    SourceGray(const SURFOBJ* so, XLATEOBJ* pxlo, const SURFOBJ* target);
    SourceGray(const SourceGray&) = delete;
    SourceGray& operator=(const SourceGray&) = delete;

    // False for a source without bits the engine can read.
    bool Readable() const { return readable_; }
    LONG Width() const { return so_.sizlBitmap.cx; }
    LONG Height() const { return so_.sizlBitmap.cy; }
    // Gray levels of pixels x0 .. x0 + n - 1 of row y (from the top) into out;
    // false when that span does not lie within the bitmap and its bits.
    bool Row(LONG y, LONG x0, LONG n, BYTE* out);

  private:
    enum class Layout { Indexed, Values16, BlueFirst, RedFirst, Fields, PerPixel };
    struct Channel {
        int shift = 0;
        std::vector<BYTE> scale; // masked value >> shift to 0..255
    };
    ULONG PixelValue(const BYTE* p) const;
    BYTE FieldsGray(ULONG value) const;

    SURFOBJ so_{};
    XLATEOBJ* pxlo_ = nullptr;
    ULONG bits_ = 0;
    bool readable_ = false;
    Layout layout_ = Layout::PerPixel;
    std::vector<BYTE> snapshot_;
    std::array<BYTE, 256> indexed_{};
    std::vector<short> values16_; // -1 until the value is met
    std::array<Channel, 3> fields_{};
};

// Writes the gray levels of pixels x0 .. x0 + n - 1 onto a 1-bit row at page
// row y: screened by the engine's 8 x 8 ordered screen anchored at org when
// halftone, else white from gray 128 on. The caller keeps the run in the row.
void WriteGrayRun(BYTE* row, LONG x0, LONG y, const BYTE* gray, LONG n, bool halftone, POINTL org);

// The 1-bit target's row y, when the target is a 1-bit surface with bits and
// rows wide enough for its width; nullptr otherwise.
BYTE* MonoTargetRow(const SURFOBJ* target, LONG y);

} // namespace tsengine::detail
