/*
 * Matches a DEVMODE's paper with the spooler's forms, finds the driver paper for a form, and
 * registers the driver's own papers as forms. MatchSpoolerForm fills a MatchedForm, which
 * FindDriverPaper turns into a table index. The "Forms?" value in the printer's data links
 * AddDriverForms and UpgradeDriverForms: nonzero means the adding has been done.
 */
#include "spooler_forms.h"

#include "text_copy.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace nqgdiui {
namespace {

// One millimetre, as form sizes are in thousandths of a millimetre; a difference of exactly 1000
// still matches.
constexpr LONG NEAR_MICRONS = 1000;

bool Near(LONG a, LONG b) {
    return std::labs(a - b) <= NEAR_MICRONS;
}

// Folds a to z alone; other letters must be identical. Names that agree in their first max
// characters count as equal even without a terminator there.
bool EqualIgnoringCase(const WCHAR* a, const WCHAR* b, size_t max) {
    for (size_t k = 0; k < max; ++k) {
        WCHAR x = a[k], y = b[k];
        if (x >= u'a' && x <= u'z')
            x = static_cast<WCHAR>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<WCHAR>(y - 32);
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
    return true;
}

void TakeForm(const FORM_INFO_1W& form, DWORD position, DEVMODEW* dm, MatchedForm* matched) {
    matched->form = form;
    CopyWidePadded(matched->name, form.pName != nullptr ? form.pName : u"", PAPER_NAME_CHARS);
    // The copied record still points into the enumeration block, which is freed when
    // MatchSpoolerForm returns, so the name is redirected to the copy.
    matched->form.pName = matched->name;
    // DEVMODE sizes are in tenths of a millimetre: a width of 210000 becomes 2100.
    dm->dmPaperWidth = static_cast<SHORT>(form.Size.cx / 100);
    dm->dmPaperLength = static_cast<SHORT>(form.Size.cy / 100);
    // Paper numbers start at 1, so the form at position 0 becomes paper 1; MatchSpoolerForm
    // subtracts the 1 again.
    dm->dmPaperSize = static_cast<SHORT>(position + 1);
    CopyWidePadded(dm->dmFormName, matched->name, CCHFORMNAME);
}

// A missing or wrongly sized value reads as 0, the same as forms not yet added.
DWORD ReadFormsFlag(HANDLE printer) {
    DWORD type = 0, needed = 0, value = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"Forms?"), &type,
                        reinterpret_cast<LPBYTE>(&value), sizeof value, &needed) != ERROR_SUCCESS ||
        needed != sizeof value)
        return 0;
    return value;
}

void WriteFormsFlag(HANDLE printer, DWORD value) {
    SetPrinterDataW(printer, const_cast<LPWSTR>(u"Forms?"), REG_DWORD,
                    reinterpret_cast<LPBYTE>(&value), sizeof value);
}

} // namespace

std::unique_ptr<BYTE[]> EnumSpoolerForms(HANDLE printer, DWORD* count) {
    *count = 0;
    DWORD needed = 0, returned = 0;
    // The first call asks for the size and is expected to fail with ERROR_INSUFFICIENT_BUFFER.
    // Success without a buffer means there are no forms, so null and a count of 0 result.
    if (EnumFormsW(printer, 1, nullptr, 0, &needed, &returned) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
        return nullptr;
    std::unique_ptr<BYTE[]> forms(new (std::nothrow) BYTE[needed]);
    if (!forms || !EnumFormsW(printer, 1, forms.get(), needed, &needed, &returned))
        return nullptr;
    *count = returned;
    // The names lie in the same block as the records and last no longer than it does.
    return forms;
}

// Tries an explicit size first, then the paper number, then the form name. A size no form comes
// near is returned as a custom size, even when the enumeration gave nothing.
int MatchSpoolerForm(HANDLE printer, DEVMODEW* dm, MatchedForm* matched) {
    std::memset(matched, 0, sizeof *matched);
    matched->form.pName = matched->name;
    DWORD count = 0;
    auto block = EnumSpoolerForms(printer, &count);
    const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(block.get());
    const DWORD f = dm->dmFields;
    // The user size counts as a size whether it came with the length and
    // width bits or as paper 256 only.
    const bool sized = dm->dmPaperLength > 0 && dm->dmPaperWidth > 0 &&
                       (((f & DM_PAPERLENGTH) && (f & DM_PAPERWIDTH)) ||
                        ((f & DM_PAPERSIZE) && dm->dmPaperSize == DMPAPER_USER));
    if (sized) {
        const LONG width = dm->dmPaperWidth * 100L, length = dm->dmPaperLength * 100L;
        for (DWORD k = 0; k < count; ++k) {
            if (Near(forms[k].Size.cx, width) && Near(forms[k].Size.cy, length)) {
                TakeForm(forms[k], k, dm, matched);
                return FORM_MATCHED;
            }
        }
        matched->form.Flags = 0;
        matched->form.Size = {width, length};
        matched->form.ImageableArea = {0, 0, width, length};
        return FORM_CUSTOM_SIZE;
    }
    if (count == 0)
        return FORM_NONE;
    // A paper number outside the list ends in FORM_NONE; the form name is not tried after it.
    if (f & DM_PAPERSIZE) {
        if (dm->dmPaperSize >= 1 && static_cast<DWORD>(dm->dmPaperSize) <= count) {
            const DWORD k = static_cast<DWORD>(dm->dmPaperSize) - 1;
            TakeForm(forms[k], k, dm, matched);
            return FORM_MATCHED;
        }
    } else if (f & DM_FORMNAME) {
        WCHAR name[CCHFORMNAME];
        CopyWidePadded(name, dm->dmFormName, CCHFORMNAME);
        for (DWORD k = 0; k < count; ++k) {
            if (forms[k].pName != nullptr && EqualIgnoringCase(forms[k].pName, name, CCHFORMNAME)) {
                TakeForm(forms[k], k, dm, matched);
                return FORM_MATCHED;
            }
        }
    }
    return FORM_NONE;
}

// Searches in three passes: the exact name, then a size within the tolerance on both sides, then
// the closest paper that is large enough. When none fits, index receives NO_INDEX.
BOOL FindDriverPaper(const PaperTables& t, const MatchedForm& form, WORD* index) {
    const std::u16string_view name(form.name, WideLength(form.name, PAPER_NAME_CHARS));
    for (WORD k = 0; k < t.paperCount(); ++k) {
        if (!name.empty() && name == std::u16string_view(t.paperNames[k].text)) {
            *index = k;
            return TRUE;
        }
    }
    const LONG width = form.form.Size.cx, length = form.form.Size.cy;
    for (WORD k = 0; k < t.paperCount(); ++k) {
        if (Near(TableUnitsToMicrons(t.papers[k].width), width) &&
            Near(TableUnitsToMicrons(t.papers[k].length), length)) {
            *index = k;
            return TRUE;
        }
    }
    WORD best = NO_INDEX;
    long long bestSum = 0;
    for (WORD k = 0; k < t.paperCount(); ++k) {
        const LONG w = TableUnitsToMicrons(t.papers[k].width);
        const LONG l = TableUnitsToMicrons(t.papers[k].length);
        if (w < width || l < length)
            continue;
        // The excess of both sides decides. For a form of 200000 by 280000, a paper of 210000 by
        // 297000 has 27000 and beats one of 216000 by 356000 with 92000. On a tie the earlier row
        // stays.
        const long long sum = static_cast<long long>(w - width) + (l - length);
        if (best == NO_INDEX || sum < bestSum) {
            best = k;
            bestSum = sum;
        }
    }
    *index = best;
    return best != NO_INDEX ? TRUE : FALSE;
}

void AddDriverForms(HANDLE printer, const PaperTables& t) {
    if (ReadFormsFlag(printer) != 0)
        return;
    for (WORD k = 0; k < t.paperCount(); ++k) {
        const PaperRecord& row = t.papers[k];
        // Papers numbered up to 250 and the user-defined size are not registered.
        if (row.paperId <= 250 || row.paperId == DMPAPER_USER)
            continue;
        WCHAR name[PAPER_NAME_CHARS];
        CopyWidePadded(name, t.paperNames[k].text, PAPER_NAME_CHARS);
        const LONG width = TableUnitsToMicrons(row.width), length = TableUnitsToMicrons(row.length);
        // The printable area is given as the whole sheet.
        FORM_INFO_1W form{FORM_PRINTER, name, {width, length}, {0, 0, width, length}};
        AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)); // a failing add is ignored
    }
    // Written even when single adds failed, so the next call returns at the flag.
    WriteFormsFlag(printer, 2);
}

// Replaces user forms that bear a driver paper's name by deleting them and running the adding
// again. With the flag at 0 there is nothing to upgrade.
void UpgradeDriverForms(HANDLE printer, const PaperTables& t) {
    if (ReadFormsFlag(printer) == 0)
        return;
    DWORD count = 0;
    auto block = EnumSpoolerForms(printer, &count);
    const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(block.get());
    bool deleted = false;
    for (DWORD k = 0; k < count; ++k) {
        if (forms[k].Flags != FORM_USER || forms[k].pName == nullptr)
            continue;
        for (WORD r = 0; r < t.paperCount(); ++r) {
            if (std::u16string_view(forms[k].pName) == std::u16string_view(t.paperNames[r].text)) {
                // The delete stands first in the expression; behind a true deleted it would be
                // skipped. The enumerated block is a snapshot, so deleting does not disturb the
                // loop.
                deleted = DeleteFormW(printer, forms[k].pName) || deleted;
                break;
            }
        }
    }
    if (deleted) {
        // Without this reset AddDriverForms would return at once.
        WriteFormsFlag(printer, 0);
        AddDriverForms(printer, t);
    }
}

} // namespace nqgdiui
