#include "combo_list.h"

#include <cstring>

#include "tsncp_app.h"

namespace tsncp {

int FillComboFromIdList(HWND combo, UINT listId) {
    // The program's resource module (CTsncpApp::m_hResDll, set as the resource handle).
    HMODULE res = AfxGetResourceHandle();
    if (combo == nullptr || res == nullptr) {
        return 0;
    }
    HRSRC found = FindResourceA(res, MAKEINTRESOURCEA(listId), RT_RCDATA);
    HGLOBAL data = found != nullptr ? LoadResource(res, found) : nullptr;
    const auto* bytes =
        data != nullptr ? static_cast<const unsigned char*>(LockResource(data)) : nullptr;
    if (bytes == nullptr) {
        return 0;
    }
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const DWORD size = SizeofResource(res, found);
    int added = 0;
    // The list ends at its 0 word or at the resource's end, whichever comes first.
    for (DWORD at = 0; at + 2 <= size; at += 2) {
        const UINT id = bytes[at] | (bytes[at + 1] << 8);
        if (id == 0) {
            break;
        }
        char text[256] = {};
        LoadStringA(res, id, text, sizeof text);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        ++added;
    }
    return added;
}

} // namespace tsncp
