// The UI DLL's message boxes by message number, the owner-title test and
// the clean-up of small leftovers of remote queues.
#pragma once

#include <windows.h>

namespace nqgdiui {

// 0 when the resource library cannot be loaded or the number is unknown.
int ShowUiMessage(int number);
BOOL IsOwnerTitleMatch(HWND active, const char* pattern);
void CleanRemoteLeftovers(HMODULE library);
void DeleteSmallFiles(const WCHAR* pattern);

} // namespace nqgdiui
