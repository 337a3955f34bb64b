// Printer DCs: a queue's driver loaded through the engine caller, its device
// and surface, and the job its output makes.
#pragma once

// The engine's headers come before the GDI ones: they name constants that
// the GDI header defines as macros.
#include "ts_engine.h"
#include "ts_engine_draw.h"
#include "ts_engine_lines_text.h"

#include "dc.h"
#include "ts_gdi.h"
#include "ts_spooler.h"

namespace tsgdi {

struct PrinterDevice {
    ~PrinterDevice();

    HANDLE spooler = nullptr; // the queue, opened for the DC's life
    std::unique_ptr<tsengine::Driver> driver;
    std::unique_ptr<tsengine::Device> device;
    SURFOBJ* pso = nullptr;
    FLONG hooks = 0;
    std::vector<BYTE> devmode;

    std::unique_ptr<tsspooler::JobWriter> job;
    bool writeFailed = false;
    bool inPage = false;
    std::optional<PrintedJob> lastJob;

    template <class Fn> Fn Entry(ULONG index) const {
        return reinterpret_cast<Fn>(driver->Function(index));
    }
    // Ends a job without storing it (DrvEndDoc with ED_ABORTDOC).
    void Abort();
};

// The DC's clip within the device surface, as the engine hands it over.
std::unique_ptr<tsengine::Clip> DeviceClip(const Dc& dc, const RECT& target);

// Device colours are RGB with red in the low byte, as COLORREF is.
inline ULONG DeviceColor(COLORREF c) {
    return c & 0xFFFFFF;
}

// A picture as an engine bitmap: monochrome stays one bit with its two
// colours in the translation, colours go as device colours. No bitmap when
// the engine cannot make one of its size.
struct EnginePicture {
    std::unique_ptr<tsengine::Bitmap> bitmap;
    std::unique_ptr<tsengine::Xlate> xlate;
};
EnginePicture MakeEnginePicture(const PictureSource& picture);
// A pattern brush's bitmap as a picture: a monochrome pattern's 0 bits in the
// DC's text colour, its 1 bits in the background colour.
PictureSource PatternPicture(const Dc& dc, const Surface& pattern);

} // namespace tsgdi
