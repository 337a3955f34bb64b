// CDC and its kinds: a DC's drawing calls with the framework's objects, the
// paint DC of WM_PAINT and the client-area DC of a window.
#include <cstring>

#include "fw_gdi.h"
#include "fw_wnd.h"
#include "temporary_objects.h"

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)

namespace {

// These two functions serve the Temporaries pool used by FromHandle. The handle is set without
// ownership, as the wrapper only borrows it.
void AttachDc(CDC& dc, HDC handle) {
    dc.m_hDC = handle;
}
void ReleaseDcWrapper(CDC& dc) {
    // Takes the handle away first, so the wrapper's end does not touch a DC that belongs to
    // someone else.
    dc.Detach();
}

} // namespace

CDC::~CDC() {
    // CreateCompatibleDC sets this flag; Attach clears it, because an attached handle stays the
    // property of whoever passed it.
    if (m_bOwned) {
        DeleteDC();
    }
}

BOOL CDC::Attach(HDC dc) {
    // A second handle is refused so that the one already held is not lost.
    if (dc == nullptr || m_hDC != nullptr) {
        return FALSE;
    }
    m_hDC = dc;
    m_bOwned = FALSE;
    return TRUE;
}

// Ownership goes with the handle: after this the caller must delete or release it.
HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_bOwned = FALSE;
    return dc;
}

CDC* CDC::FromHandle(HDC dc) {
    if (dc == nullptr) {
        return nullptr;
    }
    return fwdetail::Temporaries<CDC, HDC, &AttachDc, &ReleaseDcWrapper>::Get(dc);
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (m_hDC != nullptr) {
        return FALSE;
    }
    // Without a source DC the new one is compatible with the screen.
    m_hDC = ::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr);
    m_bOwned = m_hDC != nullptr;
    return m_hDC != nullptr;
}

BOOL CDC::DeleteDC() {
    if (m_hDC == nullptr) {
        return FALSE;
    }
    // Detached before deletion, so the destructor finds neither a handle nor ownership and does
    // not delete it again.
    HDC dc = Detach();
    return ::DeleteDC(dc);
}

// Returns the pen selected before, so the caller can put it back when drawing is done; the
// overloads for other objects work alike. The result is null when the selection fails.
CPen* CDC::SelectObject(CPen* pen) {
    HGDIOBJ old = ::SelectObject(m_hDC, pen != nullptr ? pen->m_hObject : nullptr);
    return old != nullptr ? CPen::FromHandle(static_cast<HPEN>(old)) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    HGDIOBJ old = ::SelectObject(m_hDC, brush != nullptr ? brush->m_hObject : nullptr);
    return old != nullptr ? CBrush::FromHandle(static_cast<HBRUSH>(old)) : nullptr;
}

CFont* CDC::SelectObject(CFont* font) {
    HGDIOBJ old = ::SelectObject(m_hDC, font != nullptr ? font->m_hObject : nullptr);
    return old != nullptr ? CFont::FromHandle(static_cast<HFONT>(old)) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    HGDIOBJ old = ::SelectObject(m_hDC, bitmap != nullptr ? bitmap->m_hObject : nullptr);
    return old != nullptr ? CBitmap::FromHandle(static_cast<HBITMAP>(old)) : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    HGDIOBJ old = ::SelectObject(m_hDC, object != nullptr ? object->m_hObject : nullptr);
    return CGdiObject::FromHandle(old);
}

CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

CFont* CDC::GetCurrentFont() const {
    HGDIOBJ font = ::GetCurrentObject(m_hDC, OBJ_FONT);
    return font != nullptr ? CFont::FromHandle(static_cast<HFONT>(font)) : nullptr;
}

CPoint CDC::MoveTo(int x, int y) {
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

void CDC::FillRect(LPCRECT rc, CBrush* brush) {
    if (rc != nullptr && brush != nullptr) {
        ::FillRect(m_hDC, rc, *brush);
    }
}

void CDC::FillSolidRect(LPCRECT rc, COLORREF color) {
    if (rc == nullptr) {
        return;
    }
    // As the framework does it: an opaque ExtTextOut of nothing in the background colour.
    const COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rc, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    const RECT rc{x, y, x + cx, y + cy};
    FillSolidRect(&rc, color);
}

// Draws a frame one pixel wide inside the rectangle.
void CDC::Draw3dRect(LPCRECT rc, COLORREF topLeft, COLORREF bottomRight) {
    if (rc == nullptr) {
        return;
    }
    const int x = rc->left;
    const int y = rc->top;
    const int cx = rc->right - rc->left;
    const int cy = rc->bottom - rc->top;
    // One pixel short, as is the left edge below, so the top right and bottom left corners take
    // the bottomRight colour.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // A width of -1 reaches back from the outer edge: for a rectangle from 0 to 10 the strip runs
    // from 10 to 9 and covers column 9. The bottom edge does the same with its height.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    return ::DrawIcon(m_hDC, x, y, icon);
}

BOOL CDC::BitBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, cx, cy, src != nullptr ? src->m_hDC : nullptr, xSrc, ySrc, rop);
}

BOOL CDC::StretchBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, int cxSrc,
                     int cySrc, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, cx, cy, src != nullptr ? src->m_hDC : nullptr, xSrc, ySrc,
                        cxSrc, cySrc, rop);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    return ::TextOutA(m_hDC, x, y, text, text.GetLength());
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) {
    return ::TextOutA(m_hDC, x, y, text, count);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rc, const CString& text) {
    return ::ExtTextOutA(m_hDC, x, y, options, rc, text, static_cast<UINT>(text.GetLength()),
                         nullptr);
}

int CDC::DrawText(const CString& text, LPRECT rc, UINT format) {
    return ::DrawTextA(m_hDC, text, text.GetLength(), rc, format);
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rc, UINT format) {
    return ::DrawTextA(m_hDC, text, count, rc, format);
}

CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text, text.GetLength());
}

CSize CDC::GetTextExtent(LPCSTR text, int count) const {
    SIZE size{0, 0};
    // A negative count means a zero-terminated text; GetTextExtentPoint32A needs the real length,
    // so it is measured here.
    if (text != nullptr && count < 0) {
        count = static_cast<int>(std::strlen(text));
    }
    ::GetTextExtentPoint32A(m_hDC, text, count, &size);
    return CSize(size);
}

int CDC::SelectClipRgn(CRgn* region) {
    // A null region removes the clipping, so the whole DC can be drawn on again.
    return ::SelectClipRgn(m_hDC, region != nullptr ? static_cast<HRGN>(*region) : nullptr);
}

// The window handle is kept because EndPaint needs it, together with m_ps, in the destructor.
// BeginPaint also validates the update region; without that Windows would keep sending WM_PAINT.
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd != nullptr ? wnd->m_hWnd : nullptr) {
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
    if (m_hDC != nullptr) {
        // The base destructor runs after this one and must find no handle, since EndPaint releases
        // the DC.
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

// A null window gives the DC of the whole screen.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd != nullptr ? wnd->m_hWnd : nullptr) {
    m_hDC = ::GetDC(m_hWnd);
}

CClientDC::~CClientDC() {
    // A DC from GetDC must be released, not deleted; Detach hands over the handle and clears it
    // for the base destructor in one step.
    if (m_hDC != nullptr) {
        ::ReleaseDC(m_hWnd, Detach());
    }
}
