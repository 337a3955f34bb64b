// A small page of the driver for raster tests: a PDEV with just the fields the
// raster code reads, its 1-bit page bitmap (all white) and the page surface,
// associated with an engine device so that aborts can be raised.
#pragma once

#include "pdev.h"
#include "raster_trace.h"
#include "ts_engine.h"
#include "ts_engine_draw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class SmallPage {
  public:
    explicit SmallPage(LONG cx = 64, LONG cy = 32, ULONG halftone = 1) {
        pdev_ = std::make_unique<tsgdi::PDEV>();
        tsgdi::PDEV& p = *pdev_;
        p.dwSignature = p.dwSignatureEnd = tsgdi::kPdevSignature;
        p.cxPage = cx;
        p.cyPage = cy;
        p.lDelta = cx / 8;
        p.cjPageBits = static_cast<ULONG>(p.lDelta * cy);
        p.iHalftone = halftone;
        p.cBitsPerPel = 1;
        p.dmPrivate.wBrightness = 50;
        p.dmPrivate.wContrast = 50;
        for (int i = 0; i < 256; ++i) {
            p.ajToneMap[i] = static_cast<BYTE>(i);
        }
        bits_.assign(p.cjPageBits, 0xFF);
        p.pjPageBits = bits_.data();
        hsurf_ = reinterpret_cast<HSURF>(
            EngCreateBitmap(SIZEL{cx, cy}, p.lDelta, BMF_1BPP, BMF_TOPDOWN, bits_.data()));
        hdev_ = tsengine::CreateDevice(u"C:\\TSGDI.DLL", u"C:\\NQGDIUI.DAT");
        EngAssociateSurface(hsurf_, hdev_, 0);
        so_ = EngLockSurface(hsurf_);
        so_->dhpdev = reinterpret_cast<DHPDEV>(pdev_.get());
        clip_ = std::make_unique<tsengine::Clip>(SIZEL{cx, cy});
    }
    ~SmallPage() {
        EngFreeMem(pdev_->pjWorkBits);
        EngFreeMem(pdev_->pjGrayBuf);
        EngDeleteSurface(hsurf_);
        tsengine::SetJobAborted(hdev_, false);
        tsengine::DeleteDevice(hdev_);
    }
    SmallPage(const SmallPage&) = delete;
    SmallPage& operator=(const SmallPage&) = delete;

    tsgdi::PDEV* pdev() const { return pdev_.get(); }
    SURFOBJ* so() const { return so_; }
    HDEV hdev() const { return hdev_; }
    // A DC_TRIVIAL clip of the whole page.
    CLIPOBJ* trivial() const { return clip_->get(); }
    SIZEL size() const { return SIZEL{pdev_->cxPage, pdev_->cyPage}; }
    std::vector<BYTE>& bits() { return bits_; }

    bool White(LONG x, LONG y) const {
        return (bits_[y * pdev_->lDelta + (x >> 3)] >> (7 - (x & 7))) & 1;
    }
    void Set(LONG x, LONG y, bool white) {
        BYTE& b = bits_[y * pdev_->lDelta + (x >> 3)];
        BYTE m = static_cast<BYTE>(0x80 >> (x & 7));
        b = static_cast<BYTE>(white ? b | m : b & ~m);
    }
    // White pixels of the w x h rectangle at (x0, y0).
    int WhiteIn(LONG x0, LONG y0, LONG w, LONG h) const {
        int n = 0;
        for (LONG y = y0; y < y0 + h; ++y) {
            for (LONG x = x0; x < x0 + w; ++x) {
                n += White(x, y) ? 1 : 0;
            }
        }
        return n;
    }
    // Every row as text, '.' white and '#' black, rows ended by '\n'.
    std::string Picture() const {
        std::string s;
        for (LONG y = 0; y < pdev_->cyPage; ++y) {
            for (LONG x = 0; x < pdev_->cxPage; ++x) {
                s += White(x, y) ? '.' : '#';
            }
            s += '\n';
        }
        return s;
    }
    // Rows alternating 0xAA and 0x33 bytes, so that every (D) bit pair occurs.
    void Stripes() {
        for (LONG y = 0; y < pdev_->cyPage; ++y) {
            for (LONG b = 0; b < pdev_->lDelta; ++b) {
                bits_[y * pdev_->lDelta + b] = (y & 1) ? 0x33 : 0xAA;
            }
        }
    }

  private:
    std::unique_ptr<tsgdi::PDEV> pdev_;
    std::vector<BYTE> bits_;
    HSURF hsurf_ = nullptr;
    HDEV hdev_ = nullptr;
    SURFOBJ* so_ = nullptr;
    std::unique_ptr<tsengine::Clip> clip_;
};

// Collects the raster routines a call reaches while it lives.
class RasterSpy {
  public:
    struct Event {
        std::string routine;
        ULONG code;
        ULONG cRects;
    };
    RasterSpy() {
        tsgdi::SetRasterObserver([this](const tsgdi::RasterEvent& e) {
            events.push_back(Event{e.routine, e.code, e.cRects});
        });
        tsengine::ClearDrawCalls();
    }
    ~RasterSpy() { tsgdi::SetRasterObserver(nullptr); }
    RasterSpy(const RasterSpy&) = delete;
    RasterSpy& operator=(const RasterSpy&) = delete;

    std::vector<Event> events;
};
