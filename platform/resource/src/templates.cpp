// Dialog templates, menus, accelerator tables and icon/cursor images in
// this module format's own binary forms (see README.md).
#include "ts_resfile.h"

#include "byte_reader.h"

namespace tsres {

using detail::ByteReader;
using detail::ByteWriter;

// The fixed fields and both strings come first, then `count` controls. Single reads go unchecked:
// a failed one shows in Ok(), which is tested before a control is kept and again before the result
// is returned.
std::optional<DialogTemplate> ParseDialog(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    DialogTemplate d;
    uint16_t count = 0;
    r.U32(d.style);
    r.U32(d.exStyle);
    r.I16(d.x);
    r.I16(d.y);
    r.I16(d.cx);
    r.I16(d.cy);
    r.U16(d.fontSize);
    r.U16(count);
    r.Str(d.caption);
    r.Str(d.fontFace);
    // Testing Ok() here ends the loop at the first short read, so a large count in a small block
    // does not run on.
    for (uint16_t i = 0; i < count && r.Ok(); ++i) {
        DialogControl c;
        r.U32(c.id);
        r.U32(c.style);
        r.U32(c.exStyle);
        r.I16(c.x);
        r.I16(c.y);
        r.I16(c.cx);
        r.I16(c.cy);
        r.Str(c.className);
        r.U16(c.textId);
        r.Str(c.text);
        if (r.Ok())
            d.controls.push_back(std::move(c));
    }
    if (!r.Ok())
        return std::nullopt;
    return d;
}

std::vector<std::byte> EncodeDialog(const DialogTemplate& d) {
    ByteWriter w;
    w.U32(d.style);
    w.U32(d.exStyle);
    // Signed positions keep their bit pattern in the cast: -1 goes out as 0xFFFF. The field order
    // must match ParseDialog exactly, as nothing in the data labels a field.
    w.U16(static_cast<uint16_t>(d.x));
    w.U16(static_cast<uint16_t>(d.y));
    w.U16(static_cast<uint16_t>(d.cx));
    w.U16(static_cast<uint16_t>(d.cy));
    w.U16(d.fontSize);
    // The count field has 16 bits. Controls past 65535 are dropped, so that the count and the
    // records written agree.
    const size_t count = d.controls.size() > 0xFFFF ? 0xFFFF : d.controls.size();
    w.U16(static_cast<uint16_t>(count));
    w.Str(d.caption);
    w.Str(d.fontFace);
    for (size_t i = 0; i < count; ++i) {
        const DialogControl& c = d.controls[i];
        w.U32(c.id);
        w.U32(c.style);
        w.U32(c.exStyle);
        w.U16(static_cast<uint16_t>(c.x));
        w.U16(static_cast<uint16_t>(c.y));
        w.U16(static_cast<uint16_t>(c.cx));
        w.U16(static_cast<uint16_t>(c.cy));
        w.Str(c.className);
        w.U16(c.textId);
        w.Str(c.text);
    }
    return std::move(w.Out());
}

namespace {

// Reads one level: a count, then the items, each popup followed at once by its own level. On
// false, `out` may already hold the items read before the failure.
bool ReadMenuItems(ByteReader& r, std::vector<MenuItem>& out, unsigned depth) {
    uint16_t count = 0;
    // The depth test comes before any read and bounds the recursion, whatever the data says. The
    // top level is depth 1.
    if (depth > kMaxMenuDepth || !r.U16(count))
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        MenuItem item;
        if (!r.U16(item.flags) || !r.U32(item.id) || !r.Str(item.text))
            return false;
        // Only the popup flag tells that a child level follows, so a popup without items still
        // needs a count of 0.
        if ((item.flags & kMenuPopup) != 0 && !ReadMenuItems(r, item.children, depth + 1))
            return false;
        out.push_back(std::move(item));
    }
    return true;
}

// Mirrors ReadMenuItems, with the count cut to 65535 in the same way as for dialog controls.
void WriteMenuItems(ByteWriter& w, const std::vector<MenuItem>& items) {
    const size_t count = items.size() > 0xFFFF ? 0xFFFF : items.size();
    w.U16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const MenuItem& item = items[i];
        // Children imply the flag even if the caller did not set it; without it the reader would
        // take the child level for the next item. A flagged item without children writes an empty
        // level.
        const bool popup = !item.children.empty() || (item.flags & kMenuPopup) != 0;
        w.U16(static_cast<uint16_t>(popup ? item.flags | kMenuPopup : item.flags));
        w.U32(item.id);
        w.Str(item.text);
        if (popup)
            WriteMenuItems(w, item.children);
    }
}

} // namespace

std::optional<MenuTemplate> ParseMenu(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    MenuTemplate m;
    if (!ReadMenuItems(r, m.items, 1))
        return std::nullopt;
    return m;
}

std::vector<std::byte> EncodeMenu(const MenuTemplate& menu) {
    ByteWriter w;
    WriteMenuItems(w, menu.items);
    return std::move(w.Out());
}

std::optional<std::vector<Accel>> ParseAccelerators(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    uint32_t count = 0;
    // Each record takes 8 bytes, so 20 remaining bytes allow at most 2. Dividing avoids the
    // overflow that count * 8 could have, and the test comes before the table is allocated. It
    // also covers all the reads in the loop, which are therefore unchecked.
    if (!r.U32(count) || count > r.Remaining() / 8)
        return std::nullopt;
    std::vector<Accel> table(count);
    for (Accel& a : table) {
        uint8_t pad8 = 0;
        uint16_t pad16 = 0;
        r.U8(a.flags);
        r.U8(pad8);
        r.U16(a.key);
        r.U16(a.cmd);
        r.U16(pad16);
    }
    return table;
}

std::vector<std::byte> EncodeAccelerators(std::span<const Accel> table) {
    ByteWriter w;
    w.U32(static_cast<uint32_t>(table.size()));
    for (const Accel& a : table) {
        // A record is flags, a zero byte, key, command and a zero word: 1 + 1 + 2 + 2 + 2 = 8
        // bytes, the size ParseAccelerators counts with.
        w.U8(a.flags);
        w.U8(0);
        w.U16(a.key);
        w.U16(a.cmd);
        w.U16(0);
    }
    return std::move(w.Out());
}

// Both sizes precede the two DIBs, so the colour DIB's size is what locates the mask.
std::optional<CursorImage> ParseCursorImage(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    CursorImage img;
    uint32_t colorSize = 0, maskSize = 0;
    std::span<const std::byte> color, mask;
    if (!r.U16(img.hotX) || !r.U16(img.hotY) || !r.U32(colorSize) || !r.U32(maskSize) ||
        !r.Bytes(colorSize, color) || !r.Bytes(maskSize, mask))
        return std::nullopt;
    auto dib = ParseDib(color);
    if (!dib)
        return std::nullopt;
    img.color = std::move(*dib);
    // A mask size of 0 means an image without a mask, and img.mask stays unset. A mask that is
    // present must be 1 bit deep and match the colour image's size.
    if (maskSize != 0) {
        auto m = ParseDib(mask);
        if (!m || m->bitCount != 1 || m->width != img.color.width || m->height != img.color.height)
            return std::nullopt;
        img.mask = std::move(*m);
    }
    // The hot spot is a pixel position counted from 0, so in a 32 pixel wide image 31 is the last
    // valid hotX. Icons pass through the same test.
    if (img.hotX >= img.color.width || img.hotY >= img.color.height)
        return std::nullopt;
    return img;
}

std::vector<std::byte> EncodeCursorImage(uint16_t hotX, uint16_t hotY,
                                         std::span<const std::byte> colorDib,
                                         std::span<const std::byte> maskDib) {
    ByteWriter w;
    w.U16(hotX);
    w.U16(hotY);
    w.U32(static_cast<uint32_t>(colorDib.size()));
    w.U32(static_cast<uint32_t>(maskDib.size()));
    w.Bytes(colorDib);
    w.Bytes(maskDib);
    return std::move(w.Out());
}

// Stops at the first entry that does not parse, and `error` names only its type. `error` may be
// null.
bool ValidateEntries(const ResourceFile& file, std::string* error) {
    for (const Entry& e : file.Entries()) {
        // The formats are chosen by integer type; entries whose type is a string are passed over.
        if (!e.type.IsInt())
            continue;
        bool ok = true;
        switch (e.type.id) {
        case kTypeString:
            // A block is good only if all 16 slots can be read, empty ones included.
            for (unsigned i = 0; i < 16 && ok; ++i)
                ok = FindInStringBlock(e.data, i).has_value();
            break;
        case kTypeBitmap:
            ok = ParseDib(e.data).has_value();
            break;
        case kTypeDialog:
            ok = ParseDialog(e.data).has_value();
            break;
        case kTypeMenu:
            ok = ParseMenu(e.data).has_value();
            break;
        case kTypeAccelerator:
            ok = ParseAccelerators(e.data).has_value();
            break;
        case kTypeGroupIcon:
        case kTypeGroupCursor:
            ok = ParseCursorImage(e.data).has_value();
            break;
        // Other integer types, raw data among them, have no format to check here and pass.
        default:
            break;
        }
        if (!ok) {
            if (error)
                *error = "damaged resource of type " + std::to_string(e.type.id);
            return false;
        }
    }
    return true;
}

} // namespace tsres
