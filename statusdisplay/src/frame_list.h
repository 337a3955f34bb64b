// The frames of the animated printer picture: bitmap ids read from a list
// resource, with the frame now shown.
#pragma once

#include <cstdint>
#include <vector>

#include "wintypes.h"

class FrameList {
  public:
    // Fails (0, list unchanged) without a module or without the resource;
    // else takes the words up to the first 0, sets the index to the last
    // frame so the first step shows frame 0, and returns 1.
    int Load(HMODULE module, int id);
    // Steps to the next frame and returns its bitmap; 0 when the list is empty.
    uint16_t Step();
    int Count() const { return static_cast<int>(m_frames.size()); }
    int Index() const { return m_index; }

  private:
    std::vector<uint16_t> m_frames;
    int m_index = -1;
};
