// Forms: the built-in ones in DMPAPER order, then those added to the store.
#include "printer_handles.h"
#include "printer_store.h"
#include "record_buffer.h"

#include <algorithm>
#include <vector>

using namespace tsspooler;

namespace {

// Both sources of forms are brought to this shape, so listing and the name checks need not know
// whether a form came from the table or from the store.
struct Form {
    std::u16string name;
    DWORD flags = FORM_USER;
    SIZEL size{};
    RECTL area{};
};

struct BuiltIn {
    const char16_t* name;
    LONG cx, cy; // micrometres
};

// Form n is DMPAPER id n.
constexpr BuiltIn kBuiltIn[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
};

// An added form as the store keeps it: size, imageable area, flags.
struct StoredForm {
    // The order of these fields is the byte layout of the stored values, so reordering them would
    // misread forms that are already in the store.
    LONG cx, cy, left, top, right, bottom;
    DWORD flags;
};
// Six LONGs and one DWORD give 7 * 4 = 28 bytes without padding. AddedForms takes only values of
// exactly this size, so growing the struct would make it skip the forms stored before.
static_assert(sizeof(StoredForm) == 28);

// Folds only A to Z, so "a4" equals "A4", while letters beyond ASCII must match exactly. The sizes
// are compared first because the equal call takes no end for b and would otherwise read past a
// shorter one.
bool SameName(std::u16string_view a, std::u16string_view b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// Enumerates the values under the forms key: the value's name is the form's name and its data is a
// StoredForm. A key that cannot be opened yields an empty list, so the callers then see just the
// built-in forms.
std::vector<Form> AddedForms() {
    std::vector<Form> forms;
    RegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kFormsKey, KEY_READ) != ERROR_SUCCESS)
        return forms;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        // RegEnumValueW overwrites both counts with the lengths it found, so they must be set to
        // the full capacity again in each round.
        DWORD cch = 256, type = 0, cb = sizeof(StoredForm);
        StoredForm s{};
        const LONG r = RegEnumValueW(key.get(), i, name, &cch, nullptr, &type,
                                     reinterpret_cast<BYTE*>(&s), &cb);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        // The size test matters because a shorter binary value also reads successfully and would
        // leave the rest of s at 0.
        if (r != ERROR_SUCCESS || type != REG_BINARY || cb != sizeof s)
            continue; // a value that is not a form is not one
        forms.push_back(Form{name, s.flags, SIZEL{s.cx, s.cy},
                             RECTL{s.left, s.top, s.right, s.bottom}});
    }
    return forms;
}

// Built-in forms go first, which keeps form n at index n - 1: A4 has id 9 and index 8. Their
// imageable area is the whole sheet, with no margins.
std::vector<Form> AllForms() {
    std::vector<Form> forms;
    for (const BuiltIn& b : kBuiltIn)
        forms.push_back(Form{b.name, FORM_BUILTIN, SIZEL{b.cx, b.cy}, RECTL{0, 0, b.cx, b.cy}});
    auto added = AddedForms();
    forms.insert(forms.end(), added.begin(), added.end());
    return forms;
}

// Uses the same case folding as the duplicate check in AddFormW, so "LETTER" counts as built in
// too.
bool IsBuiltIn(std::u16string_view name) {
    return std::any_of(std::begin(kBuiltIn), std::end(kBuiltIn),
                       [&](const BuiltIn& b) { return SameName(b.name, name); });
}

} // namespace

// Lists the built-in and added forms as FORM_INFO_1W records. The list is read once, before
// FillRecords, so the record size passed in, the strings and the returned count all describe the
// same set of forms.
BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                       LPDWORD pcbNeeded, LPDWORD pcReturned) {
    if (!FindPrinterHandle(hPrinter))
        return FALSE;
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const std::vector<Form> forms = AllForms();
    // Cleared before the buffer is filled, so a call that fails there reports no records.
    if (pcReturned != nullptr)
        *pcReturned = 0;
    const BOOL ok = FillRecords(pForm, cbBuf, pcbNeeded, forms.size() * sizeof(FORM_INFO_1W),
                                [&](RecordBuffer& b) {
                                    for (size_t i = 0; i < forms.size(); ++i) {
                                        // The name goes through b.String whether or not the buffer
                                        // is being written; only the copy of the record depends on
                                        // Writing().
                                        FORM_INFO_1W info{forms[i].flags, b.String(forms[i].name),
                                                          forms[i].size, forms[i].area};
                                        // Copied as bytes, since pForm is a plain byte pointer and
                                        // need not be aligned for the structure.
                                        if (b.Writing())
                                            std::memcpy(pForm + i * sizeof info, &info,
                                                        sizeof info);
                                    }
                                });
    if (ok && pcReturned != nullptr)
        *pcReturned = static_cast<DWORD>(forms.size());
    return ok;
}

// Adds a form as one registry value named after it. The handle, level, fields and name are checked
// before the key is created, so a refused call leaves the store untouched.
BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
    if (!FindPrinterHandle(hPrinter))
        return FALSE;
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const auto* info = reinterpret_cast<const FORM_INFO_1W*>(pForm);
    // The null tests must come first, as the later ones read through both pointers. A name has 1
    // to 63 characters, and a size of 0 or less is refused in either direction.
    if (info == nullptr || info->pName == nullptr || *info->pName == 0 ||
        std::u16string_view(info->pName).size() > 63 || info->Size.cx <= 0 ||
        info->Size.cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string name(info->pName);
    const auto forms = AllForms();
    // Compares with built-in and added forms alike, so adding "a4" fails because of "A4".
    // RegSetValueExW alone would silently overwrite a value of the same name.
    if (std::any_of(forms.begin(), forms.end(),
                    [&](const Form& f) { return SameName(f.name, name); })) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    RegKey key;
    if (key.Create(HKEY_LOCAL_MACHINE, kFormsKey) != ERROR_SUCCESS) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Flags other than FORM_PRINTER are stored as FORM_USER, so a caller cannot add a form that
    // passes for a built-in one.
    const StoredForm s{info->Size.cx,
                       info->Size.cy,
                       info->ImageableArea.left,
                       info->ImageableArea.top,
                       info->ImageableArea.right,
                       info->ImageableArea.bottom,
                       static_cast<DWORD>(info->Flags == FORM_PRINTER ? FORM_PRINTER : FORM_USER)};
    const LONG r = RegSetValueExW(key.get(), name.c_str(), 0, REG_BINARY,
                                  reinterpret_cast<const BYTE*>(&s), sizeof s);
    if (r != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(r));
        return FALSE;
    }
    return TRUE;
}

// Removes an added form; the built-in ones live in the table and are refused before the store is
// read.
BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPWSTR pFormName) {
    if (!FindPrinterHandle(hPrinter))
        return FALSE;
    if (pFormName == nullptr || IsBuiltIn(pFormName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto added = AddedForms();
    auto it = std::find_if(added.begin(), added.end(),
                           [&](const Form& f) { return SameName(f.name, pFormName); });
    RegKey key;
    // The order matters: the iterator is used only once it is known not to be the end. The value
    // is deleted under its stored spelling, not the caller's, and a failure at any of the three
    // steps is reported as an invalid form name.
    if (it == added.end() ||
        key.Open(HKEY_LOCAL_MACHINE, kFormsKey, KEY_ALL_ACCESS) != ERROR_SUCCESS ||
        RegDeleteValueW(key.get(), it->name.c_str()) != ERROR_SUCCESS) {
        SetLastError(ERROR_INVALID_FORM_NAME);
        return FALSE;
    }
    return TRUE;
}
