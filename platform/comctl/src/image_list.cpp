// Image lists: a table of lists by handle, their pictures cut from bitmaps
// one image width at a time, and the masks from a mask bitmap or a colour.
#include "image_list.h"

#include "ts_root.h"
#include "winres.h"

#include <map>
#include <mutex>

namespace tscomctl {
namespace {

// Holds the process's image lists in one table and fills them with pixels copied out of bitmaps,
// so a bitmap is no longer needed once it has been added. The exported functions turn a handle
// into a shared pointer with FindImageList, and adding or replacing goes through ReadBitmap and
// Cut before the result is stored. One mutex guards the table and the stored pictures. It is not
// recursive, so FindImageList and CopyPicture must not be called with it held; the slow pixel
// reading is done before it is taken.
struct Lists {
    std::mutex mutex;
    std::map<uintptr_t, std::shared_ptr<ImageList>> byHandle;
    uintptr_t next = 0x1000;
};

Lists& TheLists() {
    static Lists lists;
    return lists;
}

constexpr int kMaxSide = 4096; // a picture larger than this is refused

// Cuts images of the list's size out of a bitmap; mask pixels that are white
// (or, without a mask bitmap, of the mask colour) are transparent.
std::vector<Picture> Cut(const ImageList& list, HBITMAP image, HBITMAP mask, COLORREF maskColour,
                         bool byColour) {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels = ReadBitmap(image, width, height);
    // The bitmap must hold at least one whole image. An empty result is how callers learn that
    // nothing could be cut.
    if (pixels.empty() || width < list.cx || height < list.cy) {
        return {};
    }
    int maskWidth = 0;
    int maskHeight = 0;
    std::vector<COLORREF> maskPixels;
    if (mask != nullptr) {
        maskPixels = ReadBitmap(mask, maskWidth, maskHeight);
    }
    std::vector<Picture> out;
    // Only whole images are taken: a bitmap 50 wide with cx 16 gives pictures at 0, 16 and 32, and
    // the last 2 columns are ignored. Rows below cy are ignored too.
    for (int n = 0; n + list.cx <= width; n += list.cx) {
        Picture p;
        p.pixels.resize(static_cast<size_t>(list.cx) * static_cast<size_t>(list.cy));
        // Every pixel starts opaque. It stays so in a list without a mask, when the mask bitmap
        // cannot be read, and where the mask is smaller than the image.
        p.clear.assign(p.pixels.size(), false);
        for (int y = 0; y < list.cy; ++y) {
            for (int x = 0; x < list.cx; ++x) {
                const size_t at =
                    static_cast<size_t>(y) * static_cast<size_t>(list.cx) + static_cast<size_t>(x);
                const COLORREF c = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                          static_cast<size_t>(n + x)];
                p.pixels[at] = c;
                if (!list.HasMask()) {
                    continue;
                }
                if (byColour) {
                    p.clear[at] = c == maskColour;
                } else if (!maskPixels.empty() && n + x < maskWidth && y < maskHeight) {
                    const COLORREF m =
                        maskPixels[static_cast<size_t>(y) * static_cast<size_t>(maskWidth) +
                                   static_cast<size_t>(n + x)];
                    p.clear[at] = (m & 0xFFFFFF) == 0xFFFFFF;
                }
            }
        }
        out.push_back(std::move(p));
    }
    return out;
}

int Append(HIMAGELIST handle, HBITMAP image, HBITMAP mask, COLORREF colour, bool byColour) {
    auto list = FindImageList(handle);
    if (!list) {
        return -1;
    }
    std::vector<Picture> added = Cut(*list, image, mask, colour, byColour);
    if (added.empty()) {
        return -1;
    }
    std::lock_guard lock(TheLists().mutex);
    // The index of the first new picture is read under the same lock as the appends, so pictures
    // added by another thread cannot slip in between. A strip of 3 added to a list of 5 returns 5
    // and fills 5 to 7.
    const int first = static_cast<int>(list->pictures.size());
    for (auto& p : added) {
        list->pictures.push_back(std::move(p));
    }
    return first;
}

} // namespace

// The caller gets shared ownership, so a list found here stays valid even if another thread
// destroys its handle meanwhile. An unknown or null handle gives a null pointer.
std::shared_ptr<ImageList> FindImageList(HIMAGELIST handle) {
    Lists& lists = TheLists();
    std::lock_guard lock(lists.mutex);
    auto it = lists.byHandle.find(reinterpret_cast<uintptr_t>(handle));
    return it == lists.byHandle.end() ? nullptr : it->second;
}

// Returns a copy rather than a reference, because the vector may grow or shrink as soon as the
// lock is released.
std::optional<Picture> CopyPicture(const ImageList& list, int index) {
    std::lock_guard lock(TheLists().mutex);
    if (index < 0 || static_cast<size_t>(index) >= list.pictures.size()) {
        return std::nullopt;
    }
    return list.pictures[static_cast<size_t>(index)];
}

int OverlayImage(const ImageList& list, UINT overlay) {
    std::lock_guard lock(TheLists().mutex);
    // Overlays are numbered from 1, so 1 to 15 map to slots 0 to 14. Overlay 0 or a number above
    // 15 gives -1.
    return overlay >= 1 && overlay <= 15 ? list.overlays[overlay - 1] : -1;
}

// Returns the pixels row by row from the top, the pixel at (x, y) standing at y * width + x. On
// failure the result is empty and width and height are left as they were, so callers test the
// vector first.
std::vector<COLORREF> ReadBitmap(HBITMAP bitmap, int& width, int& height) {
    BITMAP info{};
    // The width may be 16 times the side limit because a strip holds many images next to each
    // other; the height may not.
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 ||
        info.bmHeight <= 0 || info.bmWidth > 16 * kMaxSide || info.bmHeight > kMaxSide) {
        return {};
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        return {};
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    width = info.bmWidth;
    height = info.bmHeight;
    std::vector<COLORREF> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The top byte is dropped so that colours compare equal to a mask colour cut to the
            // same 24 bits.
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                GetPixel(dc, x, y) & 0xFFFFFF;
        }
    }
    // GDI does not delete an object that is still selected, so the bitmap is taken out of the
    // context before the context goes and the caller deletes the bitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    return pixels;
}

} // namespace tscomctl

using namespace tscomctl;

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide || initial < 0) {
        return nullptr;
    }
    auto list = std::make_shared<ImageList>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->grow = grow > 0 ? grow : 1;
    Lists& lists = TheLists();
    std::lock_guard lock(lists.mutex);
    // The handle is a running number, not a pointer. Numbers are not handed out again, so the
    // handle of a destroyed list does not come to mean a newer one.
    const uintptr_t handle = lists.next++;
    lists.byHandle[handle] = std::move(list);
    return reinterpret_cast<HIMAGELIST>(handle);
}

// Removes the table's reference only; a call that already found the list finishes with it, and the
// memory goes with the last holder.
BOOL WINAPI ImageList_Destroy(HIMAGELIST handle) {
    Lists& lists = TheLists();
    std::lock_guard lock(lists.mutex);
    return lists.byHandle.erase(reinterpret_cast<uintptr_t>(handle)) > 0;
}

int WINAPI ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
    return Append(handle, image, mask, 0, false);
}

int WINAPI ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF maskColour) {
    // The mask colour loses its top byte to match what ReadBitmap returns. It takes effect only in
    // a list that has a mask.
    return Append(handle, image, nullptr, maskColour & 0xFFFFFF, true);
}

BOOL WINAPI ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask) {
    auto list = FindImageList(handle);
    if (!list) {
        return FALSE;
    }
    std::vector<Picture> cut = Cut(*list, image, mask, 0, false);
    std::lock_guard lock(TheLists().mutex);
    if (cut.empty() || index < 0 || static_cast<size_t>(index) >= list->pictures.size()) {
        return FALSE;
    }
    // Only the first image cut from the bitmap is used, however wide the bitmap is.
    list->pictures[static_cast<size_t>(index)] = std::move(cut.front());
    return TRUE;
}

BOOL WINAPI ImageList_Remove(HIMAGELIST handle, int index) {
    auto list = FindImageList(handle);
    if (!list) {
        return FALSE;
    }
    std::lock_guard lock(TheLists().mutex);
    // An index of -1 empties the list and succeeds even when it is already empty. Removing one
    // picture moves all later ones down by one index.
    if (index == -1) {
        list->pictures.clear();
        return TRUE;
    }
    if (index < 0 || static_cast<size_t>(index) >= list->pictures.size()) {
        return FALSE;
    }
    list->pictures.erase(list->pictures.begin() + index);
    return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST handle) {
    auto list = FindImageList(handle);
    if (!list) {
        return 0;
    }
    std::lock_guard lock(TheLists().mutex);
    return static_cast<int>(list->pictures.size());
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
    auto list = FindImageList(handle);
    if (!list || cx == nullptr || cy == nullptr) {
        return FALSE;
    }
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST handle, COLORREF colour) {
    auto list = FindImageList(handle);
    if (!list) {
        return CLR_NONE;
    }
    std::lock_guard lock(TheLists().mutex);
    const COLORREF old = list->background;
    list->background = colour;
    return old;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST handle) {
    auto list = FindImageList(handle);
    return list ? list->background : CLR_NONE;
}

BOOL WINAPI ImageList_SetOverlayImage(HIMAGELIST handle, int image, int overlay) {
    auto list = FindImageList(handle);
    if (!list || overlay < 1 || overlay > 15) {
        return FALSE;
    }
    std::lock_guard lock(TheLists().mutex);
    // An image of -1 is accepted and stores the same value OverlayImage returns for a number out
    // of range.
    if (image < -1 || image >= static_cast<int>(list->pictures.size())) {
        return FALSE;
    }
    list->overlays[static_cast<size_t>(overlay - 1)] = image;
    return TRUE;
}

HIMAGELIST WINAPI ImageList_LoadBitmapA(HINSTANCE module, LPCSTR name, int cx, int grow,
                                        COLORREF maskColour) {
    HBITMAP bitmap = LoadBitmapA(module, name);
    int width = 0;
    int height = 0;
    // The bitmap is read here for its height, which becomes the image height: a 64 by 16 bitmap
    // with cx 16 makes a list of four 16 by 16 images.
    if (bitmap == nullptr || ReadBitmap(bitmap, width, height).empty() || cx <= 0) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        return nullptr;
    }
    const bool masked = maskColour != CLR_NONE;
    HIMAGELIST list = ImageList_Create(cx, height, masked ? ILC_MASK : ILC_COLOR, 0, grow);
    const int first = masked ? ImageList_AddMasked(list, bitmap, maskColour)
                             : ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
    // A list that could not be created also ends here, since adding to a null handle returns -1
    // and destroying it does nothing.
    if (first < 0) {
        ImageList_Destroy(list);
        return nullptr;
    }
    return list;
}

HIMAGELIST WINAPI ImageList_LoadBitmapW(HINSTANCE module, LPCWSTR name, int cx, int grow,
                                        COLORREF maskColour) {
    // A resource given by number is a small integer in place of a pointer, so it is passed on as
    // it is; narrowing it would read memory at that address.
    if (IS_INTRESOURCE(name)) {
        return ImageList_LoadBitmapA(module, reinterpret_cast<LPCSTR>(name), cx, grow, maskColour);
    }
    const std::string narrow = tsroot::Narrow(name);
    return ImageList_LoadBitmapA(module, narrow.c_str(), cx, grow, maskColour);
}
