// The frame's system menu as the status display uses it: Maximize and Size
// greyed, the version item 1100 appended, and Close greyed while a job is
// shown (a greyed Close refuses the close).
#pragma once

#include <string>

#include "winuser.h"

#ifndef SC_SIZE
#define SC_SIZE 0xF000
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
#endif

inline constexpr UINT ID_VERSION_ITEM = 1100;

class FrameSystemMenu {
  public:
    void Prepare(HWND frame, const std::string& versionText);
    void EnableClose(bool enable);
    bool CloseEnabled() const { return m_closeEnabled; }
    // The texts of the items after the standard ones, and whether an item is greyed.
    const std::string& VersionText() const { return m_versionText; }
    bool Greyed(UINT item) const;

  private:
    HWND m_frame = nullptr;
    std::string m_versionText;
    bool m_closeEnabled = true;
};
