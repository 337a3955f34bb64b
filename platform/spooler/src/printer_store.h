// The spooler's records in the registry store: queues, drivers and forms.
#pragma once

#include "winreg.h"
#include "winspool.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsspooler {

inline constexpr char16_t kPrintersKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
inline constexpr char16_t kDriversKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3";
inline constexpr char16_t kFormsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms";
inline constexpr char16_t kEnvironment[] = u"Windows NT x86";
inline constexpr char16_t kDriverDir[] = u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3";
inline constexpr char16_t kPrinterDataKey[] = u"PrinterDriverData";

// An open registry key, closed with its owner.
class RegKey {
  public:
    RegKey() = default;
    ~RegKey();
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    RegKey(RegKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }

    // ERROR_SUCCESS or the registry's error.
    LONG Open(HKEY parent, std::u16string_view path, REGSAM access);
    LONG Create(HKEY parent, std::u16string_view path);
    HKEY get() const { return key_; }

    std::optional<std::u16string> String(const char16_t* name) const;
    std::optional<DWORD> Dword(const char16_t* name) const;
    std::optional<std::vector<BYTE>> Binary(const char16_t* name) const;
    bool SetString(const char16_t* name, std::u16string_view value) const;

  private:
    HKEY key_ = nullptr;
};

struct Queue {
    std::u16string keyPath; // under HKEY_LOCAL_MACHINE
    std::u16string name;
    std::u16string port;
    std::u16string driver;
    std::u16string datatype;
    DWORD attributes = PRINTER_ATTRIBUTE_LOCAL;
    std::vector<BYTE> devmode; // the stored default, or empty
};

// The queue of that name (without regard to case); a '\' of the name is a
// ',' of its key, as the registry keeps printer connections.
std::optional<Queue> ReadQueue(std::u16string_view name);

struct DriverEntry {
    std::u16string name;
    DWORD version = 3;
    std::u16string driverFile;
    std::u16string dataFile;
    std::u16string configFile;
    std::u16string helpFile;
};
std::optional<DriverEntry> ReadDriver(std::u16string_view name);
bool WriteDriver(const DriverEntry& driver);
// A bare file name as a path in the driver directory; a path stays as it is.
std::u16string DriverFilePath(std::u16string_view file);

} // namespace tsspooler
