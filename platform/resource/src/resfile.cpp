// The container: header, directory and names.
#include "ts_resfile.h"

#include "byte_reader.h"

#include <algorithm>

namespace tsres {

using detail::ByteReader;

namespace {

// Parses a resource module into a directory of entries and finds entries and strings in it. Parse
// checks the header, then each entry, then builds an index sorted by type and name; Find does a
// binary search over it. Sorting, searching and the duplicate check share the order defined by
// CompareId, so a change there affects all three. Entries are views into the caller's bytes, which
// must outlive the ResourceFile.
char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c;
}

// error may be null when the caller does not want the text.
bool Fail(std::string* error, const char* what) {
    if (error)
        *error = what;
    return false;
}

// Reads a type or name field: an integer id, or an offset to a counted string
// that must lie inside [lowest, size).
bool ReadIdField(std::span<const std::byte> bytes, uint32_t field, size_t lowest, ResId& out) {
    // The top bit tells the two forms apart: 0x00000005 is id 5, 0x80000040 is a string at offset
    // 0x40.
    if ((field & 0x80000000u) == 0) {
        // Id 0 is refused because ResId uses 0 to mark a string name.
        if (field == 0 || field > 0xFFFF)
            return false;
        out = ResId::Int(static_cast<uint16_t>(field));
        return true;
    }
    const size_t offset = field & 0x7FFFFFFFu;
    // The lower limit keeps a name from overlapping the directory; units must start at an even
    // offset.
    if (offset < lowest || offset % 2 != 0 || offset >= bytes.size())
        return false;
    ByteReader r(bytes.subspan(offset));
    std::u16string name;
    // Str also fails when the counted units run past the end of the file.
    if (!r.Str(name) || name.empty() || name.size() > kMaxNameLength)
        return false;
    // A stored name such as "#5" becomes the integer id 5 here, so it equals a directory entry
    // with id 5.
    out = ResId::Str(std::move(name));
    return true;
}

// Order of ids: integers by value before strings, strings by their ASCII
// upper-case form.
int CompareId(const ResId& a, const ResId& b) {
    if (a.IsInt() != b.IsInt())
        return a.IsInt() ? -1 : 1;
    if (a.IsInt())
        return a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = UpperAscii(a.name[i]), y = UpperAscii(b.name[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With an equal common part the shorter name comes first: "AB" before "ABC".
    return a.name.size() < b.name.size() ? -1 : (a.name.size() > b.name.size() ? 1 : 0);
}

// Type decides first and name only breaks ties, so entries of one type are neighbours in the
// index.
bool KeyLess(const ResId& t1, const ResId& n1, const ResId& t2, const ResId& n2) {
    const int c = CompareId(t1, t2);
    return c != 0 ? c < 0 : CompareId(n1, n2) < 0;
}

} // namespace

ResId ResId::Str(std::u16string s) {
    // "#123" names the integer id 123, as on Windows.
    if (s.size() > 1 && s[0] == u'#') {
        uint32_t v = 0;
        bool digits = true;
        for (size_t i = 1; i < s.size() && digits; ++i) {
            // Stopping once v is above 0xFFFF keeps the next step from overflowing on long digit
            // runs.
            if (s[i] < u'0' || s[i] > u'9' || v > 0xFFFF)
                digits = false;
            else
                v = v * 10 + (s[i] - u'0');
        }
        // "#007" becomes 7, while "#0" and "#70000" are out of range and stay ordinary strings.
        if (digits && v >= 1 && v <= 0xFFFF)
            return Int(static_cast<uint16_t>(v));
    }
    return ResId{0, std::move(s)};
}

bool SameResId(const ResId& a, const ResId& b) {
    // ASCII case is ignored, as in the directory order.
    return CompareId(a, b) == 0;
}

std::optional<ResourceFile> ResourceFile::Parse(std::span<const std::byte> bytes,
                                                std::string* error) {
    ByteReader r(bytes);
    std::span<const std::byte> magic;
    uint16_t version = 0, headerSize = 0;
    uint32_t count = 0, fileSize = 0;
    if (!r.Bytes(4, magic) || !r.U16(version) || !r.U16(headerSize) || !r.U32(count) ||
        !r.U32(fileSize)) {
        Fail(error, "file shorter than its header");
        return std::nullopt;
    }
    if (!std::equal(magic.begin(), magic.end(), reinterpret_cast<const std::byte*>(kMagic))) {
        Fail(error, "not a resource module");
        return std::nullopt;
    }
    if (version != kVersion || headerSize != kHeaderSize) {
        Fail(error, "unknown resource module version");
        return std::nullopt;
    }
    // The span may be longer than the file says, but not shorter. The lower limit keeps the
    // subtraction below from wrapping.
    if (fileSize > bytes.size() || fileSize < kHeaderSize) {
        Fail(error, "file truncated");
        return std::nullopt;
    }
    // Bytes after the stated size are cut off, so no later check can accept an offset into them.
    bytes = bytes.first(fileSize);
    // Dividing the space avoids an overflow in count times entry size, and bounds the reserve
    // below by the real file size.
    if (count > (fileSize - kHeaderSize) / kDirEntrySize) {
        Fail(error, "directory runs past the end of the file");
        return std::nullopt;
    }
    const size_t dirEnd = kHeaderSize + size_t{count} * kDirEntrySize;

    ResourceFile file;
    // Only the view is stored, not a copy.
    file.bytes_ = bytes;
    file.entries_.reserve(count);
    // Covers exactly the directory, which has just been checked, so the reads in the loop are not
    // tested. This relies on kDirEntrySize covering the four 32-bit fields read there.
    ByteReader dir(bytes.subspan(kHeaderSize, dirEnd - kHeaderSize));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t type = 0, name = 0, offset = 0, size = 0;
        dir.U32(type);
        dir.U32(name);
        dir.U32(offset);
        dir.U32(size);
        Entry e;
        if (!ReadIdField(bytes, type, dirEnd, e.type) ||
            !ReadIdField(bytes, name, dirEnd, e.name)) {
            Fail(error, "bad resource type or name");
            return std::nullopt;
        }
        // size is compared with what is left, since offset + size could wrap in 32 bits. In a file
        // of 100 bytes, offset 96 takes size 4 but not 5; offset 100 takes only size 0.
        if (offset < dirEnd || offset % 4 != 0 || offset > fileSize || size > fileSize - offset) {
            Fail(error, "resource data outside the file");
            return std::nullopt;
        }
        e.data = bytes.subspan(offset, size);
        e.offset = offset;
        file.entries_.push_back(std::move(e));
    }
    // The index is sorted instead of the entries, which keep their order in the file.
    file.index_.resize(file.entries_.size());
    for (size_t i = 0; i < file.index_.size(); ++i)
        file.index_[i] = i;
    auto less = [&file](size_t a, size_t b) {
        return KeyLess(file.entries_[a].type, file.entries_[a].name, file.entries_[b].type,
                       file.entries_[b].name);
    };
    std::sort(file.index_.begin(), file.index_.end(), less);
    for (size_t i = 1; i < file.index_.size(); ++i) {
        // After sorting, a neighbour that is not less must be equal. Names differing only in ASCII
        // case count as equal, so Find has at most one match.
        if (!less(file.index_[i - 1], file.index_[i])) {
            Fail(error, "duplicate resource");
            return std::nullopt;
        }
    }
    return file;
}

const Entry* ResourceFile::Find(const ResId& type, const ResId& name) const {
    if (!type.IsValid() || !name.IsValid())
        return nullptr;
    // The value searched for is a dummy: the comparison ignores its second argument and uses the
    // captured type and name.
    auto it = std::lower_bound(index_.begin(), index_.end(), size_t{0}, [&](size_t i, size_t) {
        return KeyLess(entries_[i].type, entries_[i].name, type, name);
    });
    if (it == index_.end())
        return nullptr;
    const Entry& e = entries_[*it];
    // The search gives the first entry not below the key, which may be a different one, so
    // equality is still checked. The pointer is into entries_ and lasts no longer than the file
    // object.
    return SameResId(e.type, type) && SameResId(e.name, name) ? &e : nullptr;
}

std::optional<StringSlot> FindInStringBlock(std::span<const std::byte> block, unsigned index) {
    if (index > 15)
        return std::nullopt;
    ByteReader r(block);
    // Strings have varying lengths, so the earlier ones must be walked over. If string 0 has 2
    // units, its count is at 0 and its text at 2 to 5; the count of string 1 is at 6 and its
    // offset is 8.
    for (unsigned i = 0;; ++i) {
        uint16_t len = 0;
        if (!r.U16(len))
            return std::nullopt;
        if (i == index) {
            // Checked here so that callers can read the whole string without further tests.
            if (r.Remaining() < size_t{len} * 2)
                return std::nullopt;
            // A zero length is returned as a slot, not as a failure; callers decide what an empty
            // string means.
            return StringSlot{r.Pos(), len};
        }
        if (!r.Skip(size_t{len} * 2))
            return std::nullopt;
    }
}

std::u16string LoadStringFrom(const ResourceFile& file, unsigned id) {
    // Must come before the cast below, which would otherwise cut a large block number to 16 bits.
    if (id > 0xFFFF)
        return {};
    const Entry* e =
        file.Find(ResId::Int(kTypeString), ResId::Int(static_cast<uint16_t>(id / 16 + 1)));
    if (e == nullptr)
        return {};
    auto slot = FindInStringBlock(e->data, id % 16);
    if (!slot)
        return {};
    std::u16string out(slot->length, u'\0');
    ByteReader r(e->data.subspan(slot->offset));
    for (auto& c : out) {
        uint16_t u = 0;
        // Cannot fail, because FindInStringBlock has checked that all units lie inside the block.
        r.U16(u);
        c = static_cast<char16_t>(u);
    }
    return out;
}

} // namespace tsres
