// Texts of the controls are kept wide; the narrow messages carry UTF-8.
#pragma once

#include "wintypes.h"

#include <string>

namespace tscomctl {

std::u16string TextIn(const char* text);
std::u16string TextIn(const char16_t* text);
// Copies text into a caller's buffer of max characters, cut to fit and
// terminated; the characters written without the terminator.
int TextToBuffer(const std::u16string& text, char* buffer, int max);
int TextToBuffer(const std::u16string& text, char16_t* buffer, int max);

} // namespace tscomctl
