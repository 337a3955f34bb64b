// CTSBitmapButton: a bitmap button (up, down, focused and disabled bitmaps)
// that draws its caption over the bitmap.
#pragma once

#include <string>

#include "tsframework.h"

class CTSBitmapButton : public CBitmapButton {
    DECLARE_DYNAMIC(CTSBitmapButton)
  public:
    // The button at (x, y), 20 by 20 until SizeToContent.
    BOOL Create(CWnd* parent, UINT id, int x, int y);
    // The bitmaps word + "U", "D", "F" and "X", in that order.
    BOOL LoadWordBitmaps(const std::string& word);
    void SetCaption(std::string caption, const RECT& rect) {
        m_strCaption = std::move(caption);
        m_captionRect = rect;
    }
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    const std::string& Caption() const { return m_strCaption; }
    const RECT& CaptionRect() const { return m_captionRect; }

  private:
    RECT m_captionRect{};
    std::string m_strCaption;
};
