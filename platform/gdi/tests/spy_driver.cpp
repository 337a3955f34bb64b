// A printer graphics driver that records the DDI calls it gets, draws
// nothing, and writes one GDI file of its pages as the job at DrvEndDoc.
#include "spy_log.h"

#include "gdi_builder.h"
#include "winddi.h"
#include "winddi_lines_text.h"
#include "winddi_objects.h"

#include <cstring>

namespace {

// The log is shared by the driver functions, which fill it, and the test, which reads it and sets
// its switches through SpyLogOf.
SpyLog g_log{};
// The handles and size below exist once, not per PDEV: a second EnablePDEV overwrites the printer
// and size of the first.
HANDLE g_printer = nullptr;
HDEV g_hdev = nullptr;
HSURF g_surface = nullptr;
SIZEL g_size{};
int g_pages = 0;
SIZEL g_patternSize{}; // of the brush DrvRealizeBrush realised last

// Appends a cleared entry and returns it for the caller to fill in. After 64 calls the count
// stops, and further calls share one overflow entry that is not in the log. Clearing first also
// keeps the name terminated, since strncpy leaves the last byte untouched.
SpyCall& Record(const char* name) {
    static SpyCall overflow;
    SpyCall& c = g_log.count < 64 ? g_log.calls[g_log.count++] : overflow;
    std::memset(&c, 0, sizeof c);
    std::strncpy(c.name, name, sizeof c.name - 1);
    return c;
}

DHPDEV APIENTRY EnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG, HSURF*, ULONG cj, ULONG* pdevcaps, ULONG,
                           DEVINFO* pdi, HDEV, LPWSTR device, HANDLE printer) {
    Record("EnablePDEV");
    // Noted before the paper check, so a refused call still shows in the log.
    g_log.hadDevmode = pdm != nullptr;
    if (pdm != nullptr && pdm->dmPaperSize == kSpyRefusedPaper)
        return nullptr;
    const bool landscape = pdm != nullptr && pdm->dmOrientation == DMORIENT_LANDSCAPE;
    g_log.orientation = pdm != nullptr ? pdm->dmOrientation : 0;
    for (int i = 0; device != nullptr && i < 31 && device[i]; ++i)
        g_log.deviceName[i] = device[i];
    g_printer = printer;
    // At 100 dots per inch, portrait is 2 by 3 inches.
    g_size = landscape ? SIZEL{300, 200} : SIZEL{200, 300};
    GDIINFO info{};
    info.ulVersion = 0x5000;
    info.ulTechnology = DT_RASPRINTER;
    info.ulHorzRes = static_cast<ULONG>(g_size.cx);
    info.ulVertRes = static_cast<ULONG>(g_size.cy);
    // Converts pixels to whole millimetres at 100 dots per inch: 200 * 254 / 1000 gives 50, and
    // 300 gives 76, both rounded down.
    info.ulHorzSize = static_cast<ULONG>(g_size.cx) * 254 / 1000;
    info.ulVertSize = static_cast<ULONG>(g_size.cy) * 254 / 1000;
    info.cBitsPixel = 1;
    info.cPlanes = 1;
    info.ulNumColors = 2;
    info.ulLogPixelsX = 100;
    info.ulLogPixelsY = 100;
    // The sheet is 20 pixels larger than the printable area each way, which with the offset of 10
    // leaves an equal margin on all sides: 220 by 320 around 200 by 300.
    info.szlPhysSize = SIZEL{g_size.cx + 20, g_size.cy + 20};
    info.ptlPhysOffset = POINTL{10, 10};
    // Copies no more than the caller's buffer holds, as cj may be smaller than this GDIINFO.
    std::memcpy(pdevcaps, &info, cj < sizeof info ? cj : sizeof info);
    if (pdi != nullptr)
        std::memset(pdi, 0, sizeof *pdi);
    // GDI needs a non-null value for success. The other functions ignore it and use the globals.
    return reinterpret_cast<DHPDEV>(&g_log);
}

// EnableSurface needs this handle to associate its surface, so this has to run first.
VOID APIENTRY CompletePDEV(DHPDEV, HDEV hdev) {
    g_hdev = hdev;
}

VOID APIENTRY DisablePDEV(DHPDEV) {
    Record("DisablePDEV");
}

HSURF APIENTRY EnableSurface(DHPDEV) {
    HBITMAP bitmap = EngCreateBitmap(g_size, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    g_surface = reinterpret_cast<HSURF>(bitmap);
    // The HOOK flags route these drawing calls to the driver. Without a flag, GDI would draw into
    // the bitmap itself and the call would not be recorded.
    if (g_surface == nullptr || !EngAssociateSurface(g_surface, g_hdev,
                                                     HOOK_BITBLT | HOOK_LINETO | HOOK_TEXTOUT |
                                                         HOOK_STROKEPATH | HOOK_STRETCHBLT))
        return nullptr;
    return g_surface;
}

VOID APIENTRY DisableSurface(DHPDEV) {
    EngDeleteSurface(g_surface);
    g_surface = nullptr;
}

// Input longer than the entry's buffer is cut off; shorter input leaves zeros after it. Escape
// 9998 alone reports success.
ULONG APIENTRY Escape(SURFOBJ*, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG, PVOID) {
    SpyCall& c = Record("Escape");
    c.escape = iEsc;
    if (pvIn != nullptr)
        std::memcpy(c.input, pvIn, cjIn < sizeof c.input ? cjIn : sizeof c.input);
    return iEsc == 9998 ? 1 : 0;
}

BOOL APIENTRY StartDoc(SURFOBJ*, LPWSTR name, DWORD) {
    Record("StartDoc");
    for (int i = 0; name != nullptr && i < 63 && name[i]; ++i)
        g_log.docName[i] = name[i];
    // Starts the count afresh, so EndDoc writes the pages of this document and not of an earlier
    // one.
    g_pages = 0;
    // A switch set by the test: the call is recorded, then fails with an error code the caller can
    // look up.
    if (g_log.startDocOutOfMemory) {
        EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

BOOL APIENTRY StartPage(SURFOBJ*) {
    Record("StartPage");
    return TRUE;
}

BOOL APIENTRY SendPage(SURFOBJ*) {
    Record("SendPage");
    ++g_pages;
    return TRUE;
}

// The flags are kept in the entry's mix field. Unless bit 0 marks an abort, the job is built with
// one page per SendPage, and success needs every byte written.
BOOL APIENTRY EndDoc(SURFOBJ*, FLONG fl) {
    SpyCall& c = Record("EndDoc");
    c.mix = fl;
    if (fl & 1)
        return TRUE; // aborted: nothing is written
    const gditest::Bytes file =
        gditest::GdiFile(gditest::MakePages(static_cast<uint32_t>(g_pages)), "Spy document");
    DWORD written = 0;
    return EngWritePrinter(g_printer, const_cast<std::byte*>(file.data()),
                           static_cast<DWORD>(file.size()), &written) &&
           written == file.size();
}

BOOL APIENTRY BitBlt(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ*, XLATEOBJ* pxlo, RECTL* prclTrg,
                     POINTL* pptlSrc, POINTL*, BRUSHOBJ* pbo, POINTL*, ROP4 rop4) {
    SpyCall& c = Record("BitBlt");
    if (psoSrc != nullptr) {
        c.srcFormat = psoSrc->iBitmapFormat;
        c.srcSize = psoSrc->sizlBitmap;
        c.xlate0 = XLATEOBJ_iXlate(pxlo, 0);
        // A 1bpp source has only the indices 0 and 1, so 1 is translated there; other formats are
        // probed with 0x00FF00.
        c.xlate1 = XLATEOBJ_iXlate(pxlo, psoSrc->iBitmapFormat == BMF_1BPP ? 1 : 0x00FF00);
        if (pptlSrc != nullptr)
            c.srcOrigin = *pptlSrc;
    }
    c.rop4 = rop4;
    c.rect = *prclTrg;
    // 0xFFFFFFFE stands for no brush at all, distinct from the 0xFFFFFFFF that iSolidColor holds
    // for a pattern brush.
    c.color = pbo != nullptr ? pbo->iSolidColor : 0xFFFFFFFE;
    if (pbo != nullptr && pbo->iSolidColor == 0xFFFFFFFF && psoSrc == nullptr) {
        // A pattern: realised through DrvRealizeBrush, its size recorded.
        g_patternSize = SIZEL{0, 0};
        // This calls back into RealizeBrush when the brush has no realisation yet, and that sets
        // g_patternSize. As the size was zeroed just before, 0 by 0 means no pattern was realised
        // during this call.
        if (BRUSHOBJ_pvGetRbrush(pbo) != nullptr)
            c.srcSize = g_patternSize;
    }
    return TRUE;
}

BOOL APIENTRY LineTo(SURFOBJ*, CLIPOBJ*, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                     RECTL* bounds, MIX mix) {
    SpyCall& c = Record("LineTo");
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.rect = *bounds;
    c.mix = mix;
    c.color = pbo->iSolidColor;
    return TRUE;
}

BOOL APIENTRY TextOut(SURFOBJ*, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ*, RECTL*, RECTL* prclOpaque,
                      BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL*, MIX mix) {
    SpyCall& c = Record("TextOut");
    c.glyphs = pstro->cGlyphs;
    c.mix = mix;
    c.color = pboFore->iSolidColor;
    // Only the first glyph is examined. Its position comes from the string, its size from the
    // bitmap that the font object returns, and the size stays zero if no bitmap comes back.
    if (pstro->cGlyphs > 0 && pstro->pgp != nullptr) {
        c.glyphOrigin = pstro->pgp[0].ptl;
        GLYPHDATA* data = nullptr;
        if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &pstro->pgp[0].hg,
                               reinterpret_cast<PVOID*>(&data)) == 1 &&
            data != nullptr && data->gdf.pgb != nullptr)
            c.glyphSize = data->gdf.pgb->sizlBitmap;
    }
    // A null rectangle means no background is to be filled, so pboOpaque is read only when there
    // is one.
    c.opaque = prclOpaque != nullptr;
    if (prclOpaque != nullptr) {
        c.opaqueRect = *prclOpaque;
        c.opaqueColor = pboOpaque->iSolidColor;
    }
    // The details are recorded even when decline is set, so a test can see what was offered before
    // the refusal.
    return g_log.decline ? FALSE : TRUE;
}

BOOL APIENTRY StrokePath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*,
                         LINEATTRS* pla, MIX mix) {
    SpyCall& c = Record("StrokePath");
    c.color = pbo->iSolidColor;
    c.mix = mix;
    c.lineFlags = pla->fl;
    // elWidth is a union: geometric lines hold a float in e, cosmetic ones an integer in l. The
    // cast drops the fraction, so 2.5 is logged as 2.
    c.lineWidth = (pla->fl & LA_GEOMETRIC) ? static_cast<LONG>(pla->elWidth.e) : pla->elWidth.l;
    c.styles = pla->cstyle;
    c.firstStyle = pla->cstyle > 0 ? pla->pstyle[0].l : 0;
    return g_log.decline ? FALSE : TRUE;
}

BOOL APIENTRY StretchBlt(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                         POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG) {
    SpyCall& c = Record("StretchBlt");
    c.srcFormat = psoSrc->iBitmapFormat;
    c.srcSize = psoSrc->sizlBitmap;
    c.rect = *prclDest;
    c.srcRect = *prclSrc;
    return g_log.decline ? FALSE : TRUE;
}

BOOL APIENTRY RealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ*,
                           ULONG) {
    g_patternSize = psoPattern != nullptr ? psoPattern->sizlBitmap : SIZEL{0, 0};
    // The 8 bytes are not filled in. BitBlt only checks that the realised brush is non-null.
    return BRUSHOBJ_pvAllocRbrush(pbo, 8) != nullptr;
}

// GDI finds each function by its index, so the order is free. The casts hide the signatures from
// the compiler, so each function has to match its DDI prototype exactly.
DRVFN g_functions[] = {
    {INDEX_DrvEnablePDEV, reinterpret_cast<PFN>(&EnablePDEV)},
    {INDEX_DrvCompletePDEV, reinterpret_cast<PFN>(&CompletePDEV)},
    {INDEX_DrvDisablePDEV, reinterpret_cast<PFN>(&DisablePDEV)},
    {INDEX_DrvEnableSurface, reinterpret_cast<PFN>(&EnableSurface)},
    {INDEX_DrvDisableSurface, reinterpret_cast<PFN>(&DisableSurface)},
    {INDEX_DrvEscape, reinterpret_cast<PFN>(&Escape)},
    {INDEX_DrvStartDoc, reinterpret_cast<PFN>(&StartDoc)},
    {INDEX_DrvStartPage, reinterpret_cast<PFN>(&StartPage)},
    {INDEX_DrvSendPage, reinterpret_cast<PFN>(&SendPage)},
    {INDEX_DrvEndDoc, reinterpret_cast<PFN>(&EndDoc)},
    {INDEX_DrvBitBlt, reinterpret_cast<PFN>(&BitBlt)},
    {INDEX_DrvLineTo, reinterpret_cast<PFN>(&LineTo)},
    {INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(&RealizeBrush)},
    {INDEX_DrvTextOut, reinterpret_cast<PFN>(&TextOut)},
    {INDEX_DrvStrokePath, reinterpret_cast<PFN>(&StrokePath)},
    {INDEX_DrvStretchBlt, reinterpret_cast<PFN>(&StretchBlt)},
};

} // namespace

// Hands out the live log, not a copy. No driver function resets its count, so entries from
// successive documents pile up until the caller clears them.
extern "C" SpyLog* SpyLogOf() {
    return &g_log;
}

// GDI keeps using the driver through this table, which is why it has static storage. The count
// follows the table's size, so a new entry needs no change here.
extern "C" BOOL APIENTRY DrvEnableDriver(ULONG, ULONG, DRVENABLEDATA* ded) {
    ded->iDriverVersion = DDI_DRIVER_VERSION_NT5;
    ded->c = sizeof g_functions / sizeof g_functions[0];
    ded->pdrvfn = g_functions;
    return TRUE;
}
