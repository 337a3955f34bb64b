/*
 * Keeps the state of the frame's system menu and answers from it which items are greyed; it calls
 * no menu function itself.
 */
#include "system_menu.h"

void FrameSystemMenu::Prepare(HWND frame, const std::string& versionText) {
    m_frame = frame;
    m_versionText = versionText;
}

void FrameSystemMenu::EnableClose(bool enable) {
    m_closeEnabled = enable;
}

bool FrameSystemMenu::Greyed(UINT item) const {
    switch (item) {
    case SC_MAXIMIZE:
    case SC_SIZE:
        return true;
    case SC_CLOSE:
        return !m_closeEnabled;
    default:
        return false;
    }
}
