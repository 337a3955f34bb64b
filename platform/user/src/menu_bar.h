// The menu bars of this process's windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tsuser::detail {

// The texts of the top items of a window's menu bar (empty: none).
std::vector<std::u16string> MenuBarItems(uint32_t id);
void ForgetMenu(uint32_t id);

} // namespace tsuser::detail
