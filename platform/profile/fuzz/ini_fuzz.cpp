// Fuzz target for the INI reader and its edits. Seeds are in seeds/.
#include "ini_document.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tsprofile::IniDocument doc = tsprofile::IniDocument::Parse(text);
    // What is not edited is kept byte for byte.
    if (doc.Serialize() != text) {
        std::abort();
    }
    for (const std::string& section : doc.SectionNames()) {
        for (const std::string& key : doc.KeyNames(section)) {
            doc.Value(section, key);
        }
        doc.SectionLines(section);
    }
    doc.SetValue("Printer", "PrinterModel", "68");
    if (doc.Value("printer", "printermodel") != "68") {
        std::abort();
    }
    doc.DeleteKey("Printer", "PrinterModel");
    doc.SetValue("New", "k", "v");
    const std::string lines[] = {"a=1", "b"};
    doc.ReplaceSection(doc.SectionNames().front(), lines);
    doc.DeleteSection("New");
    tsprofile::IniDocument::Parse(doc.Serialize());
    return 0;
}
