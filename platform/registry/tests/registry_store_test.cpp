/*
 * Checks the text form in which a hive is stored and what happens when that text cannot be parsed.
 * The first test writes through the registry calls and compares the file as a whole; the second
 * hands text straight to ParseHive and turns one result back with SerializeHive. The last one
 * overwrites a store behind the registry's back and follows it through reads, which fail and leave
 * it alone, and writes, which move it aside.
 */
#include "registry_fixture.h"

#include "hive.h"

TEST_F(RegistryTest, StoreFileFormat) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Two Words");
    // The bytes are stored in memory order, low byte first, so 0x01020304 appears as 04030201. The
    // percent sign in the name becomes %25.
    ASSERT_EQ(SetDword(key, "50%", 0x01020304), ERROR_SUCCESS);
    // The null name gives the line with nothing after the quote. The text goes in as UTF-8 but is
    // stored as UTF-16 with its terminator: e900 0000.
    ASSERT_EQ(SetString(key, nullptr, "é"), ERROR_SUCCESS);
    // A value without data has no hex field, and its line ends right after the type.
    ASSERT_EQ(RegSetValueExA(key, "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    // Made after "Two Words" but written before it, since keys are stored in name order.
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\a"));
    RegCloseKey(key);
    EXPECT_EQ(Read(Store("HKLM.reg")), "tsreg 1\n"
                                       "key '\n"
                                       "key 'Software\n"
                                       "key 'Software\\a\n"
                                       "key 'Software\\Two%20Words\n"
                                       "value '50%25 4 04030201\n"
                                       "value ' 1 e9000000\n"
                                       "value 'Empty 3\n"
                                       "end\n");
    // Nothing touched this hive, so no file was made for it.
    EXPECT_FALSE(std::filesystem::exists(Store("HKCU.reg")));
}

TEST_F(RegistryTest, StoreParsing) {
    struct Case {
        const char* text;
        bool good;
    };
    // The second case is good although A\B comes before A and no line names the root.
    const Case cases[] = {
        {"tsreg 1\nend\n", true},
        {"tsreg 1\nkey 'A\\B\nvalue 'x 4 01000000\nkey 'A\nvalue 'y 3\nend\n", true},
        {"", false},
        {"tsreg 2\nend\n", false},
        {"tsreg 1\n", false},                            // cut short: no end line
        {"tsreg 1\nend", false},                         // no line ending
        {"tsreg 1\nend\nkey 'A\n", false},               // text after the end
        {"tsreg 1\nvalue 'x 1 00\nend\n", false},        // a value before any key
        {"tsreg 1\nkey 'A\nvalue 'x 1 0\nend\n", false}, // odd hex
        {"tsreg 1\nkey 'A\nvalue 'x 1 zz\nend\n", false},
        {"tsreg 1\nkey 'A\nvalue 'x 99999999999 00\nend\n", false},
        {"tsreg 1\nkey 'A\nvalue 'x 1 \nend\n", false},
        {"tsreg 1\nkey 'A%G1\nend\n", false},
        {"tsreg 1\nkey 'A%4\nend\n", false},
        {"tsreg 1\nkey A\nend\n", false}, // no quote
        {"tsreg 1\nkey 'A B\nend\n", false},
        {"tsreg 1\nkey '\x01\nend\n", false},
        {"tsreg 1\n\nend\n", false},
        {"\x7f\x45LF\x02\x01\x01\0\0\0", false},
    };
    for (const Case& c : cases) {
        std::string error;
        // The result and the error text must agree: a good parse leaves error empty, a bad one
        // fills it.
        auto root = tsreg::ParseHive(c.text, error);
        EXPECT_EQ(root.has_value(), c.good) << c.text;
        EXPECT_EQ(error.empty(), c.good) << c.text;
    }
    std::string error;
    // Parsing the out-of-order case and writing it back gives the usual order: the root line is
    // added and A comes before A\B, each with its own value.
    auto root = tsreg::ParseHive(cases[1].text, error);
    ASSERT_TRUE(root);
    EXPECT_EQ(tsreg::SerializeHive(*root), "tsreg 1\nkey '\nkey 'A\nvalue 'y 3\nkey 'A\\B\n"
                                           "value 'x 4 01000000\nend\n");
}

TEST_F(RegistryTest, DamagedStoreFailsAndIsKeptAside) {
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Kept"));
    // Stops in the middle of a value, with one hex digit and no end line.
    const std::string junk = "tsreg 1\nkey 'Software\nvalue 'x 1 0";
    std::filesystem::create_directories(Store(""));
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next open.
    std::ofstream(Store("HKLM.reg"), std::ios::binary) << junk;

    ::testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key),
              ERROR_REGISTRY_CORRUPT);
    char name[16];
    // A second read of the same damaged file, inside one capture, to show that it is reported only
    // once.
    EXPECT_EQ(RegEnumKeyA(HKEY_LOCAL_MACHINE, 0, name, sizeof name), ERROR_REGISTRY_CORRUPT);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("HKLM.reg is damaged"), std::string::npos) << err;
    // The first and last places of the word are the same only if it occurs once; the check above
    // rules out that it is missing.
    EXPECT_EQ(err.find("damaged"), err.rfind("damaged")) << "reported more than once: " << err;
    EXPECT_EQ(Read(Store("HKLM.reg")), junk); // reading changes nothing

    // Other hives go on working.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kept", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);

    // A write keeps the damaged file aside before it starts a new store.
    ::testing::internal::CaptureStderr();
    // Creating succeeds where opening failed, because the write starts from an empty hive.
    key = Create(HKEY_LOCAL_MACHINE, "Software\\New");
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("HKLM.reg.damaged"), std::string::npos) << err;
    EXPECT_EQ(Read(Store("HKLM.reg.damaged")), junk);
    EXPECT_EQ(SetString(key, "v", "1"), ERROR_SUCCESS);
    EXPECT_EQ(GetString(key, "v"), "1");
    RegCloseKey(key);

    // Damage again: the first kept file stays, the next one goes beside it.
    std::ofstream(Store("HKLM.reg"), std::ios::binary) << "garbage";
    ::testing::internal::CaptureStderr();
    // The file was good when this process last used it, so the new damage is noticed only if the
    // write reads the file again.
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\Newer"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Read(Store("HKLM.reg.damaged")), junk);
    EXPECT_EQ(Read(Store("HKLM.reg.damaged.1")), "garbage");
}
