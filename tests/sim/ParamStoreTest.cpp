// The simulator's parameter store file: byte-exact values, saved on every change.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "sim/ParamStore.h"

namespace {

class ParamStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place with a unique suffix, so each test starts with its
        // own empty directory and no store file.
        char pattern[] = "/tmp/quorvel-simstore-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/store.txt";
    }
    void TearDown() override {
        ::unlink(path.c_str());
        ::rmdir(dir.c_str());
    }
    std::string dir;
    std::string path;
};

TEST_F(ParamStoreFile, EveryValueSurvivesASaveAndALoadByteForByte) {
    // Covers separators, non-ASCII bytes, backslashes, CR, LF and an embedded NUL (hence the
    // explicit length 14), '=' and the empty string. Each must load back unchanged.
    const std::string values[] = {
        "CMNET,,",
        "\xD0\xC4\xCC\xF8\xAA\xA1,0",  // GBK
        "back\\slash,\\r literally",
        std::string("cr\rlf\nnul\0end", 14),
        "key=value=more",
        "",
    };
    std::string error;
    {
        ParamStore store;
        ASSERT_TRUE(store.Attach(path, error)) << error;
        for (size_t i = 0; i < std::size(values); ++i) store.Set("K" + std::to_string(i), values[i]);
        EXPECT_TRUE(store.Saved()) << store.SaveError();
    }
    ParamStore loaded;
    ASSERT_TRUE(loaded.Attach(path, error)) << error;
    for (size_t i = 0; i < std::size(values); ++i) {
        const std::string* value = loaded.Find("K" + std::to_string(i));
        ASSERT_NE(value, nullptr) << "value " << i;
        EXPECT_EQ(*value, values[i]) << "value " << i;
    }
    EXPECT_EQ(*loaded.Find("UART"), "9600,8,0,1,0") << "keys not in the file keep their factory value";
}

TEST_F(ParamStoreFile, ErasedKeysStayErasedAndNoTemporaryFileIsLeft) {
    std::string error;
    {
        ParamStore store;
        ASSERT_TRUE(store.Attach(path, error)) << error;
        store.Set("MDBCMD1", "0103000A0014,0,ABC");
        // Set and Erase each save, so the last file written lacks the key.
        store.Erase("MDBCMD1");
    }
    ParamStore loaded;
    ASSERT_TRUE(loaded.Attach(path, error)) << error;
    EXPECT_EQ(loaded.Find("MDBCMD1"), nullptr);
    // access returns non-zero when the ".tmp" sibling does not exist.
    EXPECT_NE(::access((path + ".tmp").c_str(), F_OK), 0);
}

TEST_F(ParamStoreFile, AMissingFileIsAFactoryFreshDevice) {
    std::string error;
    ParamStore store;
    ASSERT_TRUE(store.Attach(path, error)) << error;
    EXPECT_EQ(*store.Find("APN"), "CMNET,,");
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "nothing is written before a change";
}

TEST_F(ParamStoreFile, AFailedSaveIsReportedOnce) {
    std::string error;
    ParamStore store;
    int reports = 0;
    // Attach succeeds for a path under missing directories; only the saves fail. The callback
    // counts the reports: two failing Sets must give exactly one.
    ASSERT_TRUE(store.Attach(dir + "/no/such/dir/store.txt", error, [&](const std::string&) { ++reports; }));
    store.Set("DFI", "1");
    store.Set("DFI", "2");
    EXPECT_FALSE(store.Saved());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(*store.Find("DFI"), "2") << "the device keeps working from memory";
}

}  // namespace
