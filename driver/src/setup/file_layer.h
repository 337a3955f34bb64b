// The driver's file layer: its own string table, files loaded for reading or
// mapped for writing through the engine's module services.
#pragma once

#include "pdev.h"

namespace tsgdi {

// String ids of the driver's own string table.
inline constexpr ULONG IDS_GDIRC_DLL = 800;
inline constexpr ULONG IDS_SQUZ_DLL = 804;
inline constexpr ULONG IDS_UI_DATA_FILE = 805;
inline constexpr ULONG IDS_SETTINGS_FILE = 806;
inline constexpr ULONG IDS_NUP_TEMPLATE = 808;
inline constexpr ULONG IDS_SPOOL_TEMPLATE = 809;
inline constexpr ULONG IDS_CAPTURE_FILE = 810;
inline constexpr ULONG IDS_ROTATE_TEMPLATE = 811;
inline constexpr ULONG IDS_PAGE_TEMPLATE = 812;
inline constexpr ULONG IDS_COMPRESS_TEMPLATE = 813;
inline constexpr ULONG IDS_SECTION_PRINTER = 880;
inline constexpr ULONG IDS_KEY_PRINTER_MODEL = 881;
inline constexpr ULONG IDS_SECTION_DIRECTORY = 882;
inline constexpr ULONG IDS_KEY_GDI_FILE_DIR = 883;
inline constexpr ULONG IDS_DATA_DIR_SUFFIX = 884;
inline constexpr ULONG IDS_SPOOL_DIR_SUFFIX = 886;
inline constexpr ULONG IDS_BIDI_DATA_FILE = 887;

// Copies string id of a module's string table into dst (at most cchDst - 1
// characters and a NUL); 0 and an empty string when it is missing.
ULONG LoadStringFromResourceFile(HANDLE hModule, ULONG id, WCHAR* dst, ULONG cchDst);

// EngLoadModule and EngMapModule for reading; on failure nothing stays loaded.
BOOL LoadResourceFile(HANDLE* phModule, BYTE** ppView, ULONG* pcbSize, const WCHAR* path);
// Copies cb bytes of the view into a new zeroed pool block and releases the module.
BOOL GetModuleData(BYTE** ppCopy, BYTE** ppView, HANDLE* phModule, ULONG cb);
// EngLoadModuleForWrite with *pcbSize (0: the file as it stands, never created)
// and EngMapModule; *pcbSize becomes the mapped size, *pOffset 0.
BOOL MapFileForWrite(HANDLE* phModule, BYTE** ppView, ULONG* pcbSize, ULONG* pOffset,
                     const WCHAR* path);
// Copies cb bytes to the view at offset, within cbView; cb 0 closes the mapping.
BOOL WriteModuleData(BYTE** ppView, const BYTE* pSrc, HANDLE* phModule, ULONG cb, ULONG offset,
                     ULONG cbView);
void CloseModule(HANDLE* phModule, BYTE** ppView);

// out = dir + "\" + string id of the driver's table (cchOut characters).
void DataFilePath(const PDEV* pdev, const WCHAR* dir, ULONG id, WCHAR* out, ULONG cchOut);

} // namespace tsgdi
