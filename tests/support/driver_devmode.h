// The settings the driver UI would hand the driver for a plain job: the
// public DEVMODE and the private part of the driver, for tests to edit.
#pragma once

#include "private_devmode.h"

namespace testsupport {

// Letter, portrait, 600 dpi, one copy, 1-up, levels 50/50, printer 68, a
// private part written by the UI.
inline DriverDevmode DefaultDriverDevmode() {
    DriverDevmode dm{};
    DEVMODEW& p = dm.dmPublic;
    p.dmSpecVersion = PDM_SPEC_VERSION;
    p.dmDriverVersion = PDM_DRIVER_VERSION;
    p.dmSize = PDM_PUBLIC_SIZE;
    p.dmDriverExtra = PDM_DRIVER_EXTRA;
    p.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY;
    p.dmOrientation = DMORIENT_PORTRAIT;
    p.dmPaperSize = DMPAPER_LETTER;
    p.dmScale = 100;
    p.dmCopies = 1;
    p.dmPrintQuality = 600;
    PrivateDevmode& q = dm.dmPrivate;
    q.wScale = 100;
    q.wResolution = 600;
    q.wPrinterDpi = 600;
    q.wRenderDpi = 600;
    q.dwCopies = 1;
    q.wNup = 1;
    q.wBrightness = 50;
    q.wContrast = 50;
    q.dwPrinterType = 68;
    q.dwPrivDATA = PDM_PRIVDATA_UI;
    q.dwFlags = PDM_FLAG_THROUGH_UI;
    return dm;
}

} // namespace testsupport
