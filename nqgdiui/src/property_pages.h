// The dialog procedures of the property pages and the quality page's
// callback, as the sheet and the pages' templates in NQGDIRC.DLL use them.
#pragma once

#include <windows.h>

#include "sheet_records.h"

namespace nqgdiui {

inline constexpr int PAPER_PAGE_TEMPLATE = 1800;
inline constexpr int FILES_PAGE_TEMPLATE = 1100;
inline constexpr int QUALITY_PAGE_TEMPLATE = 1200;
inline constexpr int ABOUT_PAGE_TEMPLATE = 1700;

INT_PTR CALLBACK PaperPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FilesPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK QualityPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
UINT CALLBACK QualityPageCallback(HWND hwnd, UINT msg, PROPSHEETPAGEW* page);

// Manual two-sided printing takes Letter, Legal and A4 only.
bool IsTwoSidedPaper(int paperId);

} // namespace nqgdiui
