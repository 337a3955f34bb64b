// The process's table of GDI objects: handles, kinds and stock objects.
#pragma once

#include "wingdi.h"

#include <memory>
#include <mutex>

namespace tsgdi {

enum class Kind { Dc, Pen, Brush, Bitmap, Region, Palette, Font };

struct GdiObject {
    virtual ~GdiObject() = default;
    virtual Kind kind() const = 0;
    bool stock = false;
};

// Every GDI call runs under this lock, so objects are never seen half-changed.
std::recursive_mutex& GdiLock();

// Puts an object into the table; its handle (NULL when the table is full).
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
// The object behind a handle of the kind asked for; nullptr for a bad,
// deleted or foreign handle. A bitmap of LoadBitmap is taken in here on its
// first use, under its own handle.
std::shared_ptr<GdiObject> FindObject(HGDIOBJ h);
// A handle of the table as the type a call answers.
template <class H> H As(HGDIOBJ h) { return static_cast<H>(h); }
template <class T> std::shared_ptr<T> Find(HGDIOBJ h) {
    auto object = FindObject(h);
    if (!object || object->kind() != T::kKind)
        return nullptr;
    return std::static_pointer_cast<T>(object);
}
// Drops a handle from the table (stock objects stay); false when unknown.
bool RemoveObject(HGDIOBJ h);

} // namespace tsgdi
