// The system's answers behind the value texts, asked once per page.
#pragma once

#include "info_texts.h"
#include "layout_table.h"

#include <windows.h>

#include <string>

namespace nqtest {

// Product version, local time, processor, version, memory (read twice), the
// queue's port and the free space of TARGETDIR's drive.
SystemFacts GatherSystemFacts(const std::string& queueName);

// The page title (string 6300) and the value texts placed into the table.
void BuildInfoTexts(HINSTANCE resources, const NameTables& names, const PrinterFacts& printer,
                    LayoutTable& table, std::span<char> title);

} // namespace nqtest
