/*
 * Loads slide ids into two parallel vectors and steps through them as a ring.
 */
#include "slide_list.h"

#include "rcdata_words.h"

int SlideList::Load(HMODULE module, int id) {
    auto words = ReadRcDataWords(module, id);
    // A failed read leaves the earlier slides and index in place.
    if (!words)
        return 0;
    m_bitmaps.clear();
    m_texts.clear();
    for (size_t i = 0; i < words->size(); i += 2) {
        const uint16_t bitmap = (*words)[i];
        if (bitmap == 0)
            break;
        if (i + 1 >= words->size() || (*words)[i + 1] == 0)
            break; // half a pair
        m_bitmaps.push_back(bitmap);
        m_texts.push_back((*words)[i + 1]);
    }
    m_index = Count() - 1;
    return 1;
}

Slide SlideList::At(int index) const {
    const auto i = static_cast<size_t>(index);
    return {m_bitmaps[i], m_texts[i]};
}

Slide SlideList::Next() {
    if (m_bitmaps.empty())
        return {0, 0};
    m_index = (m_index + 1) % Count();
    return At(m_index);
}

Slide SlideList::Back() {
    if (m_bitmaps.empty())
        return {0, 0};
    // Adding Count() keeps the index from going negative: with 3 slides, 0 steps back to (0 + 3 -
    // 1) % 3 = 2.
    m_index = (m_index + Count() - 1) % Count();
    return At(m_index);
}
