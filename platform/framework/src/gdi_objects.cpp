// CGdiObject and its kinds: pens, brushes, fonts, bitmaps and regions.
#include <cstring>

#include "fw_app.h"
#include "fw_gdi.h"
#include "temporary_objects.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// These three helpers wrap handles owned elsewhere. AttachTo binds a handle without deleting an
// earlier one, and Release unbinds it without deleting, so the wrapper's destructor has nothing to
// destroy.
template <typename T> void AttachTo(T& object, HGDIOBJ handle) {
    object.m_hObject = handle;
}
template <typename T> void Release(T& object) {
    object.m_hObject = nullptr;
}
template <typename T> T* Temporary(HGDIOBJ handle) {
    // A null handle gives a null pointer, not an empty wrapper.
    if (handle == nullptr) {
        return nullptr;
    }
    return fwdetail::Temporaries<T, HGDIOBJ, &AttachTo<T>, &Release<T>>::Get(handle);
}

// Takes a new handle, deleting the one held before.
BOOL Take(CGdiObject& object, HGDIOBJ handle) {
    // Null means that the GDI call before it failed; the object then keeps the handle it had.
    if (handle == nullptr) {
        return FALSE;
    }
    object.DeleteObject();
    object.m_hObject = handle;
    return TRUE;
}

} // namespace

// Deletes whatever is still held, so a handle that must live longer has to be taken out with
// Detach first.
CGdiObject::~CGdiObject() {
    DeleteObject();
}

// Refuses to replace a held handle, which would leave that one without an owner. On FALSE the
// caller still owns the handle passed in.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (object == nullptr || m_hObject != nullptr) {
        return FALSE;
    }
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) {
        return FALSE;
    }
    // Detached first, so the object is empty even if the system call fails, for instance because a
    // pen is still selected into a device context.
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int index) {
    // A stock object is never deleted; DeleteObject of one does nothing.
    return Take(*this, ::GetStockObject(index));
}

// Gives the number of bytes stored, or 0 for an empty object. With a null buffer GetObjectA
// returns the size needed.
int CGdiObject::GetObject(int size, LPVOID buffer) const {
    return m_hObject != nullptr ? ::GetObjectA(m_hObject, size, buffer) : 0;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    return Temporary<CGdiObject>(object);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Take(*this, ::CreatePen(style, width, color));
}

CPen* CPen::FromHandle(HPEN pen) {
    return Temporary<CPen>(pen);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Take(*this, ::CreateSolidBrush(color));
}

BOOL CBrush::CreateHatchBrush(int index, COLORREF color) {
    return Take(*this, ::CreateHatchBrush(index, color));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    // The null test comes first because *bitmap is converted to its handle.
    return bitmap != nullptr && Take(*this, ::CreatePatternBrush(*bitmap));
}

BOOL CBrush::CreateSysColorBrush(int index) {
    // Makes a brush of its own, since the system's shared colour brushes must not be deleted. The
    // colour is fixed at this moment and does not follow a later change of scheme.
    return Take(*this, ::CreateSolidBrush(::GetSysColor(index)));
}

CBrush* CBrush::FromHandle(HBRUSH brush) {
    return Temporary<CBrush>(brush);
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* font) {
    // A null description is refused before the system call, and the font held so far stays.
    return font != nullptr && Take(*this, ::CreateFontIndirectA(font));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    return Take(*this, ::CreateFontA(height, width, escapement, orientation, weight, italic,
                                     underline, strikeOut, charSet, outPrecision, clipPrecision,
                                     quality, pitchAndFamily, faceName));
}

// pointSize is in tenths of a point, at a fixed 96 dots per inch.
BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName) {
    LOGFONTA lf{};
    // 720 is 72 points per inch times ten, and adding 360 rounds to the nearest pixel: 80, or 8
    // points, gives (7680 + 360) / 720 = 11, so the height is -11. A negative height sets the
    // character height rather than the cell height.
    lf.lfHeight = -((pointSize * 96 + 360) / 720);
    lf.lfWeight = FW_NORMAL;
    if (faceName != nullptr) {
        // The structure is zeroed, so stopping one byte short keeps the name terminated; longer
        // names are cut.
        std::strncpy(lf.lfFaceName, faceName, sizeof lf.lfFaceName - 1);
    }
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTA* font) const {
    return GetObject(sizeof(LOGFONTA), font);
}

CFont* CFont::FromHandle(HFONT font) {
    return Temporary<CFont>(font);
}

BOOL CBitmap::LoadBitmap(UINT id) {
    // The id is looked up as a resource in the module that AfxGetResourceHandle names.
    return Take(*this, ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)));
}

BOOL CBitmap::LoadBitmap(LPCSTR name) {
    return name != nullptr && Take(*this, ::LoadBitmapA(AfxGetResourceHandle(), name));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
    return Take(*this, ::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

// Pass the screen or window context for a colour bitmap; a fresh memory context holds a monochrome
// one and gives the same.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Take(*this,
                ::CreateCompatibleBitmap(dc != nullptr ? dc->m_hDC : nullptr, width, height));
}

int CBitmap::GetBitmap(BITMAP* info) const {
    return GetObject(sizeof(BITMAP), info);
}

CSize CBitmap::GetSize() const {
    BITMAP bm{};
    // With no bitmap held GetObject gives 0, and the caller gets a default CSize instead of stale
    // dimensions.
    if (GetBitmap(&bm) == 0) {
        return CSize();
    }
    return CSize(bm.bmWidth, bm.bmHeight);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
    return Temporary<CBitmap>(bitmap);
}

// The right and bottom edges lie outside: 0, 0, 10, 10 contains the point 9, 9 but not 10, 10.
BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Take(*this, ::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
    return rect != nullptr && Take(*this, ::CreateRectRgnIndirect(rect));
}

// The result replaces this region's shape, so this object must already hold a region. RGN_COPY
// uses a alone, so b may be null there. The result is the kind of region, or ERROR.
int CRgn::CombineRgn(CRgn* a, CRgn* b, int mode) {
    return ::CombineRgn(*this, a != nullptr ? static_cast<HRGN>(*a) : nullptr,
                        b != nullptr ? static_cast<HRGN>(*b) : nullptr, mode);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(*this, x, y);
}

// Returns the kind of region, such as NULLREGION for an empty one, and 0 on failure.
int CRgn::GetRgnBox(LPRECT box) const {
    return ::GetRgnBox(*this, box);
}

CRgn* CRgn::FromHandle(HRGN region) {
    return Temporary<CRgn>(region);
}
