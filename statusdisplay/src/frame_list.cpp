/*
 * Reads bitmap ids from an RCDATA resource and hands them out in an endless cycle, beginning with
 * the first.
 */
#include "frame_list.h"

#include "rcdata_words.h"

int FrameList::Load(HMODULE module, int id) {
    auto words = ReadRcDataWords(module, id);
    if (!words)
        return 0;
    m_frames.clear();
    for (uint16_t w : *words) {
        if (w == 0)
            break;
        m_frames.push_back(w);
    }
    // An empty list gives -1, which Step returns before using.
    m_index = Count() - 1;
    return 1;
}

uint16_t FrameList::Step() {
    if (m_frames.empty())
        return 0;
    m_index = (m_index + 1) % Count();
    return m_frames[static_cast<size_t>(m_index)];
}
