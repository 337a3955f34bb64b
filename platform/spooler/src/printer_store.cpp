/*
 * Reads and writes the spooler's queue and driver records in the registry. ReadQueue and
 * ReadDriver open a record's key and fill a struct through the getters of RegKey, where text and
 * numbers are both decoded from the raw bytes that Binary returns. Apart from a driver's main
 * file, values that cannot be read get defaults. WriteDriver stores the same values that
 * ReadDriver looks for, with the driver's name as the key name.
 */
#include "printer_store.h"

#include <algorithm>

namespace tsspooler {

RegKey::~RegKey() {
    if (key_ != nullptr)
        RegCloseKey(key_);
}

LONG RegKey::Open(HKEY parent, std::u16string_view path, REGSAM access) {
    // A string_view need not end in a null, which the registry call requires, hence the copy.
    const std::u16string p(path);
    return RegOpenKeyExW(parent, p.c_str(), 0, access, &key_);
}

LONG RegKey::Create(HKEY parent, std::u16string_view path) {
    const std::u16string p(path);
    return RegCreateKeyExW(parent, p.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                           nullptr);
}

// Asks for the size, then reads. If the value grows between the two queries the second fails and
// the result is nullopt; if it shrinks, the final resize trims the excess. The value's type is not
// compared with anything.
std::optional<std::vector<BYTE>> RegKey::Binary(const char16_t* name) const {
    DWORD size = 0, type = 0;
    if (RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<BYTE> data(size);
    if (RegQueryValueExW(key_, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size);
    return data;
}

std::optional<std::u16string> RegKey::String(const char16_t* name) const {
    auto data = Binary(name);
    if (!data)
        return std::nullopt;
    // An odd last byte is dropped: 7 bytes give 3 characters. The text then ends at the first
    // null, which removes a stored terminator.
    std::u16string text(data->size() / 2, u'\0');
    std::copy_n(data->data(), text.size() * 2, reinterpret_cast<BYTE*>(text.data()));
    if (auto nul = text.find(u'\0'); nul != std::u16string::npos)
        text.resize(nul);
    return text;
}

std::optional<DWORD> RegKey::Dword(const char16_t* name) const {
    auto data = Binary(name);
    // Exactly four bytes are required, so a value of another length counts as absent and the
    // caller's default applies.
    if (!data || data->size() != sizeof(DWORD))
        return std::nullopt;
    DWORD value = 0;
    std::copy_n(data->data(), sizeof value, reinterpret_cast<BYTE*>(&value));
    return value;
}

bool RegKey::SetString(const char16_t* name, std::u16string_view value) const {
    const std::u16string v(value);
    // The byte count includes the terminator: "RAW" is stored as (3 + 1) * 2 = 8 bytes.
    return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                          static_cast<DWORD>((v.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

std::optional<Queue> ReadQueue(std::u16string_view name) {
    if (name.empty() || name.size() > 220)
        return std::nullopt;
    std::u16string keyName(name);
    // A backslash would separate subkeys, so \\srv\lp is looked up as ,,srv,lp.
    std::replace(keyName.begin(), keyName.end(), u'\\', u',');
    Queue q;
    q.keyPath = std::u16string(kPrintersKey) + u"\\" + keyName;
    RegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, q.keyPath, KEY_READ) != ERROR_SUCCESS)
        return std::nullopt;
    // The stored name wins over the caller's spelling, which serves only when the record has no
    // Name.
    q.name = key.String(u"Name").value_or(std::u16string(name));
    q.port = key.String(u"Port").value_or(u"");
    q.driver = key.String(u"Printer Driver").value_or(u"");
    q.datatype = key.String(u"Datatype").value_or(u"RAW");
    q.attributes = key.Dword(u"Attributes").value_or(PRINTER_ATTRIBUTE_LOCAL);
    q.devmode = key.Binary(u"Default DevMode").value_or(std::vector<BYTE>{});
    return q;
}

std::optional<DriverEntry> ReadDriver(std::u16string_view name) {
    if (name.empty())
        return std::nullopt;
    RegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, std::u16string(kDriversKey) + u"\\" + std::u16string(name),
                 KEY_READ) != ERROR_SUCCESS)
        return std::nullopt;
    DriverEntry d;
    d.name = std::u16string(name);
    d.version = key.Dword(u"Version").value_or(3);
    d.driverFile = key.String(u"Driver").value_or(u"");
    d.dataFile = key.String(u"Data File").value_or(u"");
    d.configFile = key.String(u"Configuration File").value_or(u"");
    d.helpFile = key.String(u"Help File").value_or(u"");
    // Without a driver file the record counts as no driver at all; the other files may be empty.
    if (d.driverFile.empty())
        return std::nullopt;
    return d;
}

bool WriteDriver(const DriverEntry& d) {
    RegKey key;
    if (key.Create(HKEY_LOCAL_MACHINE, std::u16string(kDriversKey) + u"\\" + d.name) !=
        ERROR_SUCCESS)
        return false;
    const DWORD version = d.version;
    return RegSetValueExW(key.get(), u"Version", 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&version), sizeof version) ==
               ERROR_SUCCESS &&
           key.SetString(u"Driver", d.driverFile) && key.SetString(u"Data File", d.dataFile) &&
           key.SetString(u"Configuration File", d.configFile) &&
           key.SetString(u"Help File", d.helpFile);
}

std::u16string DriverFilePath(std::u16string_view file) {
    // An empty name stays empty, so an absent optional file does not turn into the path of the
    // directory itself.
    if (file.empty() || file.find_first_of(u"\\/:") != std::u16string_view::npos)
        return std::u16string(file);
    return std::u16string(kDriverDir) + u"\\" + std::u16string(file);
}

} // namespace tsspooler
