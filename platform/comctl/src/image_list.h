// The pictures of an image list as pixels of their own, read from bitmaps
// once, so drawing never depends on the bitmaps the caller keeps or frees.
#pragma once

#include "commctrl.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tscomctl {

struct Picture {
    std::vector<COLORREF> pixels; // cx * cy, a row after another
    std::vector<bool> clear;      // the mask: true where the picture is transparent
};

struct ImageList {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int grow = 1;
    COLORREF background = CLR_NONE;
    std::vector<Picture> pictures;
    std::array<int, 15> overlays{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool HasMask() const { return (flags & ILC_MASK) != 0; }
};

// The list behind a handle, or nullptr for an unknown or destroyed one.
std::shared_ptr<ImageList> FindImageList(HIMAGELIST handle);

// A copy of picture index (taken under the lists' lock), or nullopt.
std::optional<Picture> CopyPicture(const ImageList& list, int index);
// The picture registered as overlay 1 to 15, or -1.
int OverlayImage(const ImageList& list, UINT overlay);

// The pixels of a bitmap (empty when it is not one), width and height out.
std::vector<COLORREF> ReadBitmap(HBITMAP bitmap, int& width, int& height);

} // namespace tscomctl
