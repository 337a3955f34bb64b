// Resource modules: the file format of our resource DLLs and its parser.
//
// A resource module is data, never code. The layout is described in full in
// README.md beside this folder's CMakeLists.txt; in short (all little-endian):
//
//   header     "TSRM", u16 version 1, u16 header size 16, u32 entry count,
//              u32 file size (the extent of the module; at most the bytes given)
//   directory  per entry: u32 type, u32 name, u32 data offset, u32 data size
//   names      counted UTF-16 strings (u16 length, then the units)
//   data       each entry's bytes, at a 4-byte aligned offset
//
// A type or name field of 1..0xFFFF is an integer id; 0x80000000 | offset
// points at a counted string (matched without regard to ASCII case).
// Integer types follow Windows' numbering. Entry formats:
//   RT_STRING       block n (1-based) holds ids (n-1)*16 .. (n-1)*16+15, each a
//                   u16 length and that many UTF-16 units; absent = length 0
//   RT_RCDATA       raw bytes
//   RT_BITMAP       a DIB: BITMAPINFOHEADER, colour table, bits
//   RT_DIALOG, RT_MENU, RT_ACCELERATOR, RT_GROUP_ICON, RT_GROUP_CURSOR:
//                   forms of our own, decoded by the functions below.
//
// Every parser here takes untrusted bytes: offsets and lengths are checked
// against the bytes given, and damaged input yields nullopt, never a read
// outside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tsres {

// Integer resource types.
inline constexpr uint16_t kTypeCursor = 1;
inline constexpr uint16_t kTypeBitmap = 2;
inline constexpr uint16_t kTypeIcon = 3;
inline constexpr uint16_t kTypeMenu = 4;
inline constexpr uint16_t kTypeDialog = 5;
inline constexpr uint16_t kTypeString = 6;
inline constexpr uint16_t kTypeAccelerator = 9;
inline constexpr uint16_t kTypeRcData = 10;
inline constexpr uint16_t kTypeGroupCursor = 12;
inline constexpr uint16_t kTypeGroupIcon = 14;

inline constexpr char kMagic[4] = {'T', 'S', 'R', 'M'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 16;
inline constexpr size_t kDirEntrySize = 16;
inline constexpr size_t kMaxNameLength = 256;

// A resource type or name: an integer id (1..0xFFFF) or a string.
struct ResId {
    uint16_t id = 0;
    std::u16string name; // used when id is 0

    static ResId Int(uint16_t v) { return ResId{v, {}}; }
    static ResId Str(std::u16string s);
    bool IsInt() const { return id != 0; }
    bool IsValid() const { return id != 0 || !name.empty(); }
};
// Integer ids compare by value, strings without regard to ASCII case.
bool SameResId(const ResId& a, const ResId& b);

struct Entry {
    ResId type;
    ResId name;
    std::span<const std::byte> data; // into the parsed bytes
    size_t offset = 0;               // of data, from the start of the module
};

// The directory of a module. Refers into the bytes it was parsed from, which
// must outlive it.
class ResourceFile {
  public:
    static std::optional<ResourceFile> Parse(std::span<const std::byte> bytes,
                                             std::string* error = nullptr);

    const Entry* Find(const ResId& type, const ResId& name) const;
    std::span<const Entry> Entries() const { return entries_; }
    std::span<const std::byte> Bytes() const { return bytes_; }

  private:
    std::span<const std::byte> bytes_;
    std::vector<Entry> entries_;
    std::vector<size_t> index_; // entries_ sorted by type and name
};

// Where string `index` (0..15) of a RT_STRING block lies: byte offset of its
// first unit within the block and its length in units. nullopt when the block
// ends before the string; a missing string has length 0.
struct StringSlot {
    size_t offset = 0;
    size_t length = 0;
};
std::optional<StringSlot> FindInStringBlock(std::span<const std::byte> block, unsigned index);
// The text of string `id` of a module (empty when missing or damaged).
std::u16string LoadStringFrom(const ResourceFile& file, unsigned id);

// A device-independent bitmap. Colours are 0x00BBGGRR (red in the low byte).
struct Dib {
    int32_t width = 0;
    int32_t height = 0;    // always positive
    bool topDown = false;  // stored rows run top to bottom
    uint16_t bitCount = 0; // 1, 4, 8, 16, 24 or 32
    std::vector<uint32_t> colors;
    size_t stride = 0;             // bytes per stored row
    std::vector<std::byte> packed; // header, colour table and bits as stored
    size_t bitsOffset = 0;         // of the bits within packed

    std::span<const std::byte> Bits() const {
        return std::span<const std::byte>(packed).subspan(bitsOffset);
    }
    // Colour of pixel (x, y), y counted from the top; an index without a
    // table entry and a pixel outside the image give black.
    uint32_t Pixel(int32_t x, int32_t y) const;
    // The palette index at (x, y) for 1-, 4- and 8-bit images, else 0.
    uint32_t Index(int32_t x, int32_t y) const;
};
// Accepts a BITMAPINFOHEADER (or a larger header) with BI_RGB bits.
std::optional<Dib> ParseDib(std::span<const std::byte> bytes);

struct DialogControl {
    uint32_t id = 0; // as written; -1 is 0xFFFFFFFF
    std::u16string className;
    std::u16string text;
    uint16_t textId = 0; // non-zero: the text names a resource (an icon or bitmap)
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
};
struct DialogTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::u16string caption;
    uint16_t fontSize = 0; // points; 0 = no font given
    std::u16string fontFace;
    std::vector<DialogControl> controls;
};
std::optional<DialogTemplate> ParseDialog(std::span<const std::byte> bytes);
std::vector<std::byte> EncodeDialog(const DialogTemplate& dialog);

// Menu item flags, Windows' MF_ values.
inline constexpr uint16_t kMenuGrayed = 0x0001;
inline constexpr uint16_t kMenuDisabled = 0x0002;
inline constexpr uint16_t kMenuChecked = 0x0008;
inline constexpr uint16_t kMenuPopup = 0x0010;
inline constexpr uint16_t kMenuBarBreak = 0x0020;
inline constexpr uint16_t kMenuBreak = 0x0040;
inline constexpr uint16_t kMenuSeparator = 0x0800;
inline constexpr uint16_t kMenuHelp = 0x4000;
inline constexpr unsigned kMaxMenuDepth = 8; // levels of item lists, the top one included

struct MenuItem {
    uint16_t flags = 0;
    uint32_t id = 0; // 0 for popups and separators
    std::u16string text;
    std::vector<MenuItem> children; // of a popup
};
struct MenuTemplate {
    std::vector<MenuItem> items;
};
std::optional<MenuTemplate> ParseMenu(std::span<const std::byte> bytes);
std::vector<std::byte> EncodeMenu(const MenuTemplate& menu);

// Accelerator flags, Windows' F values.
inline constexpr uint8_t kAccelVirtKey = 0x01;
inline constexpr uint8_t kAccelNoInvert = 0x02;
inline constexpr uint8_t kAccelShift = 0x04;
inline constexpr uint8_t kAccelControl = 0x08;
inline constexpr uint8_t kAccelAlt = 0x10;

struct Accel {
    uint8_t flags = 0;
    uint16_t key = 0; // virtual key with kAccelVirtKey, else a character code
    uint16_t cmd = 0;
};
std::optional<std::vector<Accel>> ParseAccelerators(std::span<const std::byte> bytes);
std::vector<std::byte> EncodeAccelerators(std::span<const Accel> table);

// An icon or cursor: a colour image and an optional 1-bit mask of the same
// size, in which a set bit marks a transparent pixel.
struct CursorImage {
    uint16_t hotX = 0;
    uint16_t hotY = 0;
    Dib color;
    std::optional<Dib> mask;
};
std::optional<CursorImage> ParseCursorImage(std::span<const std::byte> bytes);
// colorDib and maskDib are packed DIBs; maskDib may be empty.
std::vector<std::byte> EncodeCursorImage(uint16_t hotX, uint16_t hotY,
                                         std::span<const std::byte> colorDib,
                                         std::span<const std::byte> maskDib);

// Decodes every entry of a module whose type this module knows; false when
// one of them is damaged. Used by the fuzz target and by the compiler's check.
bool ValidateEntries(const ResourceFile& file, std::string* error = nullptr);

} // namespace tsres
