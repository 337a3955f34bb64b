// The GDI files a user chooses for the cover, trailer and overlay pages:
// their resolution type and their copy into GdiFileDir, where the driver
// finds them.
#pragma once

#include <windows.h>

namespace nqgdiui {

// TRUE with the file's resolution code (0 300 dpi, 1 600, 2 1200, 3 600
// enhanced) when it is a GDI file of either header form.
BOOL ReadOverlayType(const char* path, int* type);
// A path with a directory is copied into GdiFileDir (nothing to do when it
// already is the copy there) and listed in [Overlay Files]; a bare name must
// exist in GdiFileDir. TRUE when the file is where the driver looks.
BOOL CopyOverlayToSpoolDir(const char* path);

} // namespace nqgdiui
