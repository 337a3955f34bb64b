// DIBs drawn onto a DC: SetDIBitsToDevice and StretchDIBits.
#include "blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace tsgdi;

namespace {

// A DIB as the caller described it, checked before a pixel is read.
struct DibView {
    LONG width = 0;
    LONG height = 0; // positive
    bool topDown = false;
    int bitCount = 0;
    size_t stride = 0;
    std::vector<COLORREF> colors;
    const uint8_t* bits = nullptr;
    LONG firstRow = 0; // rows held, counted from the first stored row
    LONG rowCount = 0;

    // The colour of pixel x of stored row r (0 is the first row in memory order).
    COLORREF Pixel(LONG x, LONG r) const {
        const uint8_t* row = bits + stride * static_cast<size_t>(r - firstRow);
        switch (bitCount) {
        case 1:
        case 4:
        case 8: {
            const size_t bit = static_cast<size_t>(x) * bitCount;
            const unsigned index =
                (row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
            return index < colors.size() ? colors[index] : 0;
        }
        case 24: {
            const uint8_t* p = row + static_cast<size_t>(x) * 3;
            return RGB(p[2], p[1], p[0]);
        }
        default: {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            return RGB(p[2], p[1], p[0]);
        }
        }
    }
    bool HasRow(LONG r) const { return r >= firstRow && r < firstRow + rowCount; }
};

// Checks the header: a sound BI_RGB DIB of a supported depth with a colour
// table it can hold. Anything else is refused with nothing drawn.
bool ReadDib(const BITMAPINFO* info, const void* bits, UINT usage, DibView& dib) {
    if (info == nullptr || bits == nullptr || usage != DIB_RGB_COLORS)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096 || h.biPlanes != 1 ||
        h.biCompression != BI_RGB || h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 ||
        h.biHeight > kMaxSide || h.biHeight < -kMaxSide)
        return false;
    size_t colorCount = 0;
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
        if (h.biClrUsed > (1u << h.biBitCount))
            return false;
        colorCount = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
        break;
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    dib.width = h.biWidth;
    dib.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    dib.topDown = h.biHeight < 0;
    dib.bitCount = h.biBitCount;
    dib.stride = ((static_cast<size_t>(dib.width) * dib.bitCount + 31) / 32) * 4;
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
    for (size_t i = 0; i < colorCount; ++i)
        dib.colors.push_back(RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
    dib.bits = static_cast<const uint8_t*>(bits);
    dib.firstRow = 0;
    dib.rowCount = dib.height;
    return true;
}

// Stored row of the picture row y counted from the top.
LONG StoredRow(const DibView& dib, LONG yFromTop) {
    return dib.topDown ? yFromTop : dib.height - 1 - yFromTop;
}

} // namespace

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc,
                             int ySrc, UINT startScan, UINT scanLines, const void* bits,
                             const BITMAPINFO* info, UINT usage) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    DibView dib;
    if (!dc || !ReadDib(info, bits, usage, dib) || width > static_cast<DWORD>(kMaxSide) ||
        height > static_cast<DWORD>(kMaxSide))
        return 0;
    // The bits hold scan lines startScan.. of the stored order; for a
    // bottom-up DIB the source rectangle's origin is its lower left corner.
    if (startScan >= static_cast<UINT>(dib.height) || scanLines == 0)
        return 0;
    dib.firstRow = static_cast<LONG>(startScan);
    dib.rowCount = static_cast<LONG>(std::min<UINT>(scanLines, dib.height - startScan));
    const LONG w = static_cast<LONG>(width), h = static_cast<LONG>(height);
    if (xSrc < 0 || ySrc < 0 || static_cast<long long>(xSrc) + w > dib.width ||
        static_cast<long long>(ySrc) + h > dib.height)
        return 0;
    const RECT dest = FromExtent(xDest, yDest, w, h);
    auto rowOf = [&](LONG oy) { return dib.topDown ? ySrc + oy : ySrc + (h - 1 - oy); };
    if (dc->printer) {
        // Only the scan lines given can be sent.
        for (LONG oy = 0; oy < h; ++oy)
            if (!dib.HasRow(rowOf(oy)))
                return 0;
        PictureSource picture;
        picture.width = w;
        picture.height = h;
        picture.pixel = [&](LONG px, LONG py) { return dib.Pixel(xSrc + px, rowOf(py)); };
        return PrinterPicture(*dc, dest, picture, SRCCOPY) ? dib.rowCount : 0;
    }
    Transfer(
        *dc, dest,
        [&](LONG x, LONG y) -> std::optional<COLORREF> {
            const auto sx = static_cast<LONG>(xSrc + (static_cast<long long>(x) - xDest));
            const LONG row = rowOf(y - yDest);
            if (!dib.HasRow(row))
                return std::nullopt;
            return dib.Pixel(sx, row);
        },
        SRCCOPY);
    return dib.rowCount;
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                         int ySrc, int srcWidth, int srcHeight, const void* bits,
                         const BITMAPINFO* info, UINT usage, DWORD rop) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    DibView dib;
    const bool supported =
        rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT || rop == SRCINVERT || rop == NOTSRCCOPY;
    if (!dc || (dc->surface() == nullptr && !dc->printer) || !supported ||
        !ReadDib(info, bits, usage, dib) || destWidth == 0 || destHeight == 0 || srcWidth <= 0 ||
        srcHeight <= 0 || xSrc < 0 || ySrc < 0 ||
        static_cast<long long>(xSrc) + srcWidth > dib.width ||
        static_cast<long long>(ySrc) + srcHeight > dib.height)
        return 0;
    const RECT dest = FromExtent(xDest, yDest, destWidth, destHeight);
    // The source rectangle in picture rows from the top.
    const LONG top = dib.topDown ? ySrc : dib.height - ySrc - srcHeight;
    if (dc->printer) {
        // The source rectangle as a picture of its own, rows from the top.
        if (destWidth < 0 || destHeight < 0)
            return 0; // mirrored pictures: no entry point here draws them
        PictureSource picture;
        picture.width = srcWidth;
        picture.height = srcHeight;
        picture.pixel = [&](LONG px, LONG py) {
            return dib.Pixel(xSrc + px, StoredRow(dib, top + py));
        };
        const RECT source{0, 0, srcWidth, srcHeight};
        return PrinterStretch(*dc, dest, picture, source, rop) ? srcHeight : 0;
    }
    Transfer(
        *dc, dest,
        [&](LONG x, LONG y) -> std::optional<COLORREF> {
            const auto sx = static_cast<LONG>(
                xSrc + NearestSource(static_cast<long long>(x) - xDest, destWidth, srcWidth));
            const auto sy = static_cast<LONG>(
                top + NearestSource(static_cast<long long>(y) - yDest, destHeight, srcHeight));
            return dib.Pixel(sx, StoredRow(dib, sy));
        },
        rop);
    return srcHeight;
}
