/*
 * Runs the A and W calls from end to end against a store in the fixture's directory, checking
 * return codes as well as the sizes, types and handles passed back. Most tests write through one
 * call and read through another, often with the name in another case or the other text form. The
 * last test starts the program named by REGISTRY_TOOL on the same root, so that two or three
 * processes work on one store.
 */
#include "registry_fixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

// Passed to posix_spawn so that the child gets this process's environment.
extern char** environ;

TEST_F(RegistryTest, CreateOpenSetQuery) {
    const std::string queuePath = std::string(kPrinters) + "\\Corvantis RL-Q4800";
    HKEY queue = nullptr;
    DWORD how = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, queuePath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &queue, &how),
              ERROR_SUCCESS);
    EXPECT_EQ(how, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(SetString(queue, "Name", "Corvantis RL-Q4800"), ERROR_SUCCESS);
    EXPECT_EQ(SetString(queue, "Port", "GDI1:"), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(queue, "DevFlag", 1), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(queue), ERROR_SUCCESS);

    HKEY again = nullptr;
    // The same path in other letter case must find the key made above, so how changes from created
    // to opened.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "system\\currentcontrolset\\CONTROL\\print\\"
                              "printers\\corvantis rl-q4800",
                              0, nullptr, 0, KEY_READ, nullptr, &again, &how),
              ERROR_SUCCESS);
    EXPECT_EQ(how, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(GetString(again, "name"), "Corvantis RL-Q4800");
    DWORD type = 0;
    DWORD flag = 0;
    DWORD size = sizeof flag;
    EXPECT_EQ(
        RegQueryValueExA(again, "DEVFLAG", nullptr, &type, reinterpret_cast<BYTE*>(&flag), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(flag, 1u);
    // 2 is ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(GetString(again, "Missing"), "error 2");
    RegCloseKey(again);

    HKEY printers = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPrinters, 0, KEY_READ, &printers), ERROR_SUCCESS);
    // Starts as something other than null, so the check below shows that a failed open clears it.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(printers, "No Such Queue", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    // Trailing and doubled separators do not matter.
    HKEY same = nullptr;
    EXPECT_EQ(RegOpenKeyExA(printers, "Corvantis RL-Q4800\\", 0, KEY_READ, &same), ERROR_SUCCESS);
    EXPECT_EQ(GetString(same, "Port"), "GDI1:");
    RegCloseKey(same);
    RegCloseKey(printers);
    // The hives are apart.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kPrinters, 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueriesReportTheSizeTheyNeed) {
    HKEY key =
        Create(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows");
    ASSERT_EQ(SetString(key, "Device", "GDI1:"), ERROR_SUCCESS); // 6 bytes as A, 12 as W
    // size is the count passed in and wantSize the count expected back; buffer false passes a null
    // pointer.
    struct Case {
        bool wide;
        bool buffer;
        DWORD size;
        LONG want;
        DWORD wantSize;
    };
    // The sizes sit on both sides of the limit: 5 and 11 are one byte short, 6 and 12 fit exactly.
    // Without a buffer the count passed in does not matter.
    const Case cases[] = {
        {false, false, 0, ERROR_SUCCESS, 6}, {false, true, 5, ERROR_MORE_DATA, 6},
        {false, true, 6, ERROR_SUCCESS, 6},  {false, true, 100, ERROR_SUCCESS, 6},
        {true, false, 0, ERROR_SUCCESS, 12}, {true, true, 11, ERROR_MORE_DATA, 12},
        {true, true, 12, ERROR_SUCCESS, 12},
    };
    for (const Case& c : cases) {
        BYTE buf[128];
        // A known fill shows which bytes the call wrote.
        std::memset(buf, 0xAA, sizeof buf);
        DWORD size = c.size;
        LONG r = c.wide ? RegQueryValueExW(key, u"Device", nullptr, nullptr,
                                           c.buffer ? buf : nullptr, &size)
                        : RegQueryValueExA(key, "Device", nullptr, nullptr,
                                           c.buffer ? buf : nullptr, &size);
        EXPECT_EQ(r, c.want) << c.wide << " " << c.size;
        EXPECT_EQ(size, c.wantSize) << c.wide << " " << c.size;
        // Looks at the first byte past the size offered. The largest size is 100, so the index
        // stays inside the 128 bytes.
        EXPECT_EQ(buf[c.size], 0xAA) << "wrote past the buffer";
        if (r == ERROR_MORE_DATA) {
            // A buffer too small gets nothing at all, not the part that would fit.
            EXPECT_EQ(buf[0], 0xAA);
        }
    }
    BYTE buf[8];
    // A buffer without a count is refused, as its size is unknown.
    EXPECT_EQ(RegQueryValueExA(key, "Device", nullptr, nullptr, buf, nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AnsiAndWideSeeTheSameValues) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Test");
    // Goes in as 8 bytes of UTF-8: ü and ß take two each, the other three letters one each, and
    // the terminator one.
    ASSERT_EQ(SetString(key, "Text", "Grüße"), ERROR_SUCCESS);
    WCHAR wide[16];
    // The count is in bytes, also for the W form, so this is 32 and not 16.
    DWORD size = sizeof wide;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"text", nullptr, &type, reinterpret_cast<BYTE*>(wide), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 12u); // five characters and the terminator, as written
    EXPECT_EQ(std::u16string(wide), u"Grüße");

    // The length is given because the text has zeros inside; a plain literal would end at the
    // first one. The six units are a, 0, b, é, 0, 0.
    const std::u16string multi(u"a\0bé\0\0", 6);
    ASSERT_EQ(RegSetValueExW(key, u"Multi", 0, REG_MULTI_SZ,
                             reinterpret_cast<const BYTE*>(multi.data()),
                             static_cast<DWORD>(multi.size() * 2)),
              ERROR_SUCCESS);
    char narrow[16];
    size = sizeof narrow;
    ASSERT_EQ(
        RegQueryValueExA(key, "Multi", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size),
        ERROR_SUCCESS);
    // Seven bytes for six units, since é takes two in UTF-8. The string is built with its size so
    // that the zeros inside are compared too.
    EXPECT_EQ(std::string(narrow, size), std::string("a\0bé\0\0", 7));

    // The default printer is written as 144 bytes padded with zeros; it reads back whole.
    char device[144] = "Corvantis RL-Q4800 GDI,winspool,GDI1:";
    // sizeof passes the whole array: 37 characters of text and zeros for the rest. Conversion must
    // go on past the first zero to give all 144 back.
    ASSERT_EQ(RegSetValueExA(key, "Device", 0, REG_SZ, reinterpret_cast<const BYTE*>(device),
                             sizeof device),
              ERROR_SUCCESS);
    char back[200];
    size = sizeof back;
    ASSERT_EQ(
        RegQueryValueExA(key, "Device", nullptr, nullptr, reinterpret_cast<BYTE*>(back), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(size, 144u);
    EXPECT_EQ(std::memcmp(back, device, 144), 0);

    // Binary data passes untouched through both forms.
    const BYTE blob[] = {0, 0xff, 0x10, 0};
    // The leading zero would end a string and 0xff is not valid UTF-8, so treating the data as
    // text would damage it.
    ASSERT_EQ(RegSetValueExW(key, u"DevmodeData", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    BYTE got[8];
    size = sizeof got;
    ASSERT_EQ(RegQueryValueExA(key, "devmodedata", nullptr, &type, got, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(std::vector<BYTE>(got, got + size), std::vector<BYTE>(blob, blob + sizeof blob));
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationOrderIsStable) {
    HKEY printers = Create(HKEY_LOCAL_MACHINE, kPrinters);
    // The last name splits into server and q, because leading separators are skipped. Only server
    // is a direct subkey, so q is not in the list below.
    for (const char* name : {"b", "Corvantis RL-Q4800", "A", "c", "B2", "\\\\server\\q"}) {
        RegCloseKey(Create(printers, name));
    }
    // Subkeys in the order of their names without regard to case, whatever order they came in.
    const std::vector<std::string> want = {"A", "b", "B2", "c", "Corvantis RL-Q4800", "server"};
    // The second pass shows that listing again gives the same order.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::string> got;
        char name[145];
        for (DWORD i = 0; RegEnumKeyA(printers, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
            got.push_back(name);
        }
        EXPECT_EQ(got, want);
    }
    WCHAR wname[4];
    DWORD cch = 4;
    // Index 4 is the long name, 18 characters, which cannot fit in 4.
    EXPECT_EQ(RegEnumKeyExW(printers, 4, wname, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    EXPECT_EQ(cch, 19u); // what "Corvantis RL-Q4800" needs with its terminator
    // The failed call replaced the count with 19, more than wname holds, so it must be set again.
    cch = 4;
    EXPECT_EQ(RegEnumKeyExW(printers, 1, wname, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // On success the count leaves out the terminator.
    EXPECT_EQ(cch, 1u);
    EXPECT_EQ(std::u16string(wname), u"b");
    char past[8];
    // The six names have indexes 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(RegEnumKeyA(printers, 6, past, sizeof past), ERROR_NO_MORE_ITEMS);

    // Values in the order they were made; a rewrite keeps its place.
    HKEY queue = Create(printers, "A");
    for (const char* v : {"Name", "Port", "Printer Driver", "DevFlag"}) {
        EXPECT_EQ(SetString(queue, v, v), ERROR_SUCCESS);
    }
    // Matches "Port" without regard to case. The type becomes REG_DWORD, while the place and the
    // first spelling of the name stay.
    EXPECT_EQ(SetDword(queue, "port", 7), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(queue, "Printer Driver"), ERROR_SUCCESS);
    std::vector<std::string> values;
    std::vector<DWORD> types;
    char vname[32];
    for (DWORD i = 0;; ++i) {
        // Set again on each turn, since the call overwrites it with the length of the name.
        DWORD cchName = sizeof vname;
        DWORD type = 0;
        // Passing neither a data buffer nor a count is allowed and asks for the name and type
        // only.
        LONG r = RegEnumValueA(queue, i, vname, &cchName, nullptr, &type, nullptr, nullptr);
        if (r != ERROR_SUCCESS) {
            EXPECT_EQ(r, ERROR_NO_MORE_ITEMS);
            break;
        }
        EXPECT_EQ(cchName, std::strlen(vname));
        values.push_back(vname);
        types.push_back(type);
    }
    // The deleted third value leaves no gap: DevFlag moves up to index 2.
    EXPECT_EQ(values, (std::vector<std::string>{"Name", "Port", "DevFlag"}));
    EXPECT_EQ(types, (std::vector<DWORD>{REG_SZ, REG_DWORD, REG_SZ}));
    BYTE data[2];
    DWORD cchName = sizeof vname;
    DWORD cb = sizeof data;
    EXPECT_EQ(RegEnumValueA(queue, 0, vname, &cchName, nullptr, nullptr, data, &cb),
              ERROR_MORE_DATA);
    // The first value holds "Name", which is 4 characters and a terminator, and 2 bytes were
    // offered.
    EXPECT_EQ(cb, 5u);
    // The counts start at 9 so that the 0 expected for subkeys can only come from the call.
    DWORD subkeys = 9, valueCount = 9, maxName = 0, maxData = 0;
    EXPECT_EQ(RegQueryInfoKeyA(queue, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                               &valueCount, &maxName, &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 0u);
    EXPECT_EQ(valueCount, 3u);
    // "DevFlag" is the longest name at 7 characters, without a terminator.
    EXPECT_EQ(maxName, 7u);
    // The A form counts narrow bytes: "DevFlag" as data takes 7 + 1 = 8, against 5 for "Name" and
    // 4 for the DWORD.
    EXPECT_EQ(maxData, 8u);
    RegCloseKey(queue);
    RegCloseKey(printers);
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
    HKEY parent = Create(HKEY_LOCAL_MACHINE, "Software\\Parent");
    HKEY child = Create(parent, "Child");
    EXPECT_EQ(SetString(child, "v", "1"), ERROR_SUCCESS);
    struct Case {
        HKEY key;
        const char* sub;
        LONG want;
    };
    // The rows run in order on one tree: "CHILD" deletes the key, so "Child" on the next row is no
    // longer found.
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, "Software", ERROR_ACCESS_DENIED}, // still has subkeys
        {parent, "Missing", ERROR_FILE_NOT_FOUND},
        {HKEY_LOCAL_MACHINE, "", ERROR_ACCESS_DENIED}, // a hive's root stays
        {parent, "CHILD", ERROR_SUCCESS},
        {parent, "Child", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegDeleteKeyA(c.key, c.sub), c.want) << c.sub;
    }
    // The handle still names the deleted key.
    EXPECT_EQ(GetString(child, "v"), "error 1018");
    EXPECT_EQ(SetString(child, "v", "2"), ERROR_KEY_DELETED);
    // The handle outlives its key and still has to be closed.
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(SetString(parent, "x", "1"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(parent, "X"), ERROR_SUCCESS);
    // The call above removed the value under its other spelling, so nothing is left to delete.
    EXPECT_EQ(RegDeleteValueA(parent, "x"), ERROR_FILE_NOT_FOUND);
    // The child is gone, so the parent can be deleted now, even while a handle to it is open.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\parent"), ERROR_SUCCESS);
    RegCloseKey(parent);
}

TEST_F(RegistryTest, HandlesAndAccess) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Test");
    RegCloseKey(key);
    HKEY reader = nullptr;
    // KEY_READ lacks the rights to set values and to create subkeys, which the next calls need.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test", 0, KEY_READ, &reader),
              ERROR_SUCCESS);
    EXPECT_EQ(SetString(reader, "Permission", "1"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(reader, "Permission"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    // The parent handle's access decides here; asking for KEY_ALL_ACCESS on the new key does not
    // help.
    EXPECT_EQ(RegCreateKeyExA(reader, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    RegCloseKey(reader);

    HKEY closed = Create(HKEY_LOCAL_MACHINE, "Software\\Test");
    EXPECT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    // A handle already closed, a null one and a number that no call here returned. No handle is
    // opened between the close and the loop, so the closed one cannot have been given out again.
    const HKEY bad[] = {closed, nullptr, reinterpret_cast<HKEY>(0x80000004u)};
    for (HKEY h : bad) {
        char name[8];
        DWORD size = sizeof name;
        EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
        EXPECT_EQ(SetString(h, "x", "1"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueExA(h, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegEnumKeyA(h, 0, name, sizeof name), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegOpenKeyExA(h, "x", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
    }
    // Closing a predefined key succeeds and has no effect.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

    // RegOpenKey and RegCreateKey give back the key itself for an empty subkey.
    HKEY same = nullptr;
    // No new handle is made here, so there is nothing to close before same is used again.
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, nullptr, &same), ERROR_SUCCESS);
    EXPECT_EQ(same, HKEY_CURRENT_USER);
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\X", &sub), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "software\\x", &same), ERROR_SUCCESS);
    // Two opens of one key give two handles, and each is closed on its own below.
    EXPECT_NE(same, sub);
    EXPECT_EQ(SetString(same, "w", "1"), ERROR_SUCCESS); // full access
    // What was written through one handle is read through the other, as both name the same key.
    EXPECT_EQ(GetString(sub, "W"), "1");
    RegCloseKey(same);
    RegCloseKey(sub);
}

namespace {

// Runs the tool with args, waits for it and returns its exit code, or -1 if it could not be
// started or did not exit normally.
int RunTool(const std::vector<std::string>& args) {
    // By custom the first argument is the program's own path.
    std::vector<std::string> all = {REGISTRY_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        // These pointers lead into the strings of all, which must not change until the spawn is
        // done.
        argv.push_back(a.data());
    }
    // posix_spawn finds the end of the list by this null.
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, REGISTRY_TOOL, nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(RegistryTest, ValuesAreVisibleFromASecondProcess) {
    // The tool is told the root as an argument, so that it uses the same store as this process.
    const std::string root = root_.string();
    ASSERT_EQ(RunTool({root, "set", "Software\\Shared", "FromChild", "hello"}), 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\shared", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    // The child has ended by now, so the value can only have come through the store.
    EXPECT_EQ(GetString(key, "FromChild"), "hello");
    EXPECT_EQ(SetString(key, "FromParent", "world"), ERROR_SUCCESS);
    // The reverse direction: the child reads what this process wrote while its key is still open
    // here.
    EXPECT_EQ(RunTool({root, "expect", "Software\\Shared", "fromparent", "world"}), 0);
    // Shows that the tool does report a mismatch, which gives the 0 above its meaning.
    EXPECT_EQ(RunTool({root, "expect", "Software\\Shared", "fromparent", "other"}), 1);

    // Two writers at once into one key lose nothing.
    std::vector<std::string> a = {REGISTRY_TOOL, root, "many", "Software\\Shared", "A", "100"};
    std::vector<std::string> b = {REGISTRY_TOOL, root, "many", "Software\\Shared", "B", "100"};
    pid_t pids[2];
    int n = 0;
    // Both are started before either is waited for. RunTool would wait for the first to end, and
    // the writers would never overlap.
    for (auto* args : {&a, &b}) {
        std::vector<char*> argv;
        for (std::string& s : *args) {
            argv.push_back(s.data());
        }
        argv.push_back(nullptr);
        // The child has its own copy of the arguments once this returns, so argv may go at the end
        // of the turn.
        ASSERT_EQ(posix_spawn(&pids[n++], REGISTRY_TOOL, nullptr, nullptr, argv.data(), environ),
                  0);
    }
    for (pid_t pid : pids) {
        int status = 0;
        // Both must have ended before the values are counted below.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Looks for all 200 values, A0 to A99 and B0 to B99. If one writer saved a tree it had read
    // before the other's last write, some of the other's values would be missing.
    for (const char* prefix : {"A", "B"}) {
        for (DWORD i = 0; i < 100; ++i) {
            std::string name = prefix + std::to_string(i);
            // Outside the range 0 to 99, so a value that was never filled in cannot pass for a
            // right one.
            DWORD v = 0xFFFF;
            DWORD size = sizeof v;
            ASSERT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&v), &size),
                      ERROR_SUCCESS)
                << name;
            EXPECT_EQ(v, i);
        }
    }
    RegCloseKey(key);
}
