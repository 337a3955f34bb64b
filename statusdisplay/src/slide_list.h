// The help slides of a status: pairs of a bitmap id and a string id read from
// a list resource, with the slide now shown.
#pragma once

#include <cstdint>
#include <vector>

#include "wintypes.h"

struct Slide {
    uint16_t bitmap;
    uint16_t text;
};

class SlideList {
  public:
    // Fails like FrameList::Load; else reads (bitmap, string) pairs up to the
    // first 0 word, keeps complete pairs only, and sets the index to the last
    // slide so the first step forward shows slide 0.
    int Load(HMODULE module, int id);
    // Step forward or back; nothing (an empty slide) when the list is empty.
    Slide Next();
    Slide Back();
    int Count() const { return static_cast<int>(m_bitmaps.size()); }
    int Index() const { return m_index; }

  private:
    Slide At(int index) const;
    std::vector<uint16_t> m_bitmaps;
    std::vector<uint16_t> m_texts;
    int m_index = -1;
};
