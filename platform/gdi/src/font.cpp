/*
 * Turns the different ways of asking for a font into one LOGFONTW held by a new Font object, and
 * describes the stock fonts. The narrow and the field-by-field calls first build a zero-filled
 * wide LOGFONTW; each creation then ends in AddFont, which registers the object under GdiLock and
 * answers its handle. StockFont only returns a description, which MakeStock in objects.cpp wraps
 * and registers itself.
 */
#include "font.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace tsgdi {
namespace {

// Writes no terminator, so lf must come in zero-filled; at most 31 characters are copied, which
// leaves the last element 0.
void SetFace(LOGFONTW& lf, const char* face) {
    for (int i = 0; i < LF_FACESIZE - 1 && face[i] != 0; ++i)
        lf.lfFaceName[i] = static_cast<WCHAR>(face[i]);
}

HFONT AddFont(const LOGFONTW& lf) {
    auto font = std::make_shared<Font>();
    font->logFont = lf;
    // The struct may come straight from a caller with all 32 characters filled, so the copy is cut
    // to 31 and later readers can rely on a terminator.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    std::lock_guard lock(GdiLock());
    return tsgdi::As<HFONT>(AddObject(font));
}

} // namespace

LOGFONTW StockFont(int index) {
    LOGFONTW lf{};
    lf.lfWeight = FW_NORMAL;
    switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        lf.lfHeight = 12;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        SetFace(lf, "Courier");
        break;
    case SYSTEM_FONT:
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        SetFace(lf, "System");
        break;
    default:
        // A negative height asks for a character height of 11 units, whereas the positive ones
        // above are cell heights. ANSI_VAR_FONT, DEVICE_DEFAULT_FONT and DEFAULT_GUI_FONT end up
        // here, as does an index that names no font.
        lf.lfHeight = -11;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        SetFace(lf, "MS Sans Serif");
        break;
    }
    return lf;
}

} // namespace tsgdi

namespace {
// A face name of wide or narrow characters (narrow ones taken as Latin-1).
template <class Ch> void CopyFace(const Ch* face, LOGFONTW& lf) {
    // A null face leaves the name empty. Going through the unsigned type prevents sign extension:
    // a char of 0xE9 becomes 0x00E9, not 0xFFE9.
    for (int i = 0; face != nullptr && i < LF_FACESIZE - 1 && face[i] != 0; ++i)
        lf.lfFaceName[i] = static_cast<WCHAR>(static_cast<std::make_unsigned_t<Ch>>(face[i]));
}

} // namespace

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font) {
    if (font == nullptr)
        return nullptr;
    return tsgdi::AddFont(*font);
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
    if (font == nullptr)
        return nullptr;
    LOGFONTW lf{};
    // The two structs have the same layout up to the face name, so those fields are copied as one
    // block; only the name needs widening.
    std::memcpy(&lf, font, offsetof(LOGFONTA, lfFaceName));
    CopyFace(font->lfFaceName, lf);
    return tsgdi::AddFont(lf);
}

namespace {
// The DWORD arguments keep only their low byte, so a charSet of 0x101 is stored as 1. The face
// name stays zeroed for CopyFace to fill.
LOGFONTW FontFields(int height, int width, int escapement, int orientation, int weight,
                    DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                    DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                    DWORD pitchAndFamily) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    return lf;
}
} // namespace

HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCWSTR face) {
    LOGFONTW lf = FontFields(height, width, escapement, orientation, weight, italic, underline,
                             strikeOut, charSet, outPrecision, clipPrecision, quality,
                             pitchAndFamily);
    CopyFace(face, lf);
    return CreateFontIndirectW(&lf);
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR face) {
    LOGFONTW lf = FontFields(height, width, escapement, orientation, weight, italic, underline,
                             strikeOut, charSet, outPrecision, clipPrecision, quality,
                             pitchAndFamily);
    CopyFace(face, lf);
    return CreateFontIndirectW(&lf);
}
