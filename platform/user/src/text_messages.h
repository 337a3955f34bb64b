// Text messages between processes: a message whose lParam is a text (given
// or asked for) cannot carry its pointer to another process, so the sender
// copies the text beside the packet as UTF-8 and the receiver runs the
// message with a buffer of its own; an asked-for text comes back in the
// reply and is copied into the caller's buffer in the caller's variant.
#pragma once

#include "user_internal.h"
#include "winuser.h"

#include <string>

namespace tsuser::detail {

enum class TextKind { None, Given, Asked };

// What the message does with its lParam for a window of that style (an
// owner-drawn list without strings takes item data, not texts).
TextKind TextKindOf(UINT msg, DWORD style);

// Sender side: the text a Given message carries, as UTF-8.
std::string TextToSend(LPARAM lParam, Charset charset);
// Sender side: puts the reply's text into the caller's buffer (within the
// capacity WM_GETTEXT names) and gives the result counted in the caller's
// characters.
LRESULT TakeReplyText(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT result,
                      const std::string& text, Charset charset);
// Receiver side: runs the message on the window with the given text, or a
// buffer for the asked one, which goes to *out.
LRESULT CallWithText(uint32_t hwnd, UINT msg, WPARAM wParam, const std::string& given,
                     std::string* out);

} // namespace tsuser::detail
