// Answers from the script file named by TS_MSGBOX_SCRIPT, shared by every
// process of the root: how many lines are used up is kept, under a lock, in
// <root>/msgbox/script.cursor.
#pragma once

#include "ts_user.h"

#include <optional>
#include <vector>

namespace tsuser::detail {

// The next line of the script if it applies to this box (and marks it used).
std::optional<int> NextScriptFileAnswer(const MessageBoxCall& call,
                                        const std::vector<int>& buttons);

// A scripted answer applies when it is one of the buttons and its text occurs in the box.
bool AnswerApplies(const ScriptedAnswer& answer, const MessageBoxCall& call,
                   const std::vector<int>& buttons);

// Appends one line to <root>/msgbox/msgbox.log.
void AppendMessageBoxLog(const std::string& line);

} // namespace tsuser::detail
