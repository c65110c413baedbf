// CKOIniFile: queries and changes, plain and encrypted files, the safe save, and one object
// shared between threads.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "FileHelpers.h"
#include "KOIniFile.h"
#include "TempFolder.h"

namespace {

// The four bytes an encrypted file starts with. None of them is zero, so comparing as a C string
// with the file's first four bytes covers them all.
const char kMagic[] = "\x01\xBE\x02\xED";

// Passes the length explicitly, so a zero byte inside the text reaches the loader instead of
// ending the text early.
BOOL LoadText(CKOIniFile& ini, const std::string& text, BOOL saveEncrypted = FALSE, const char* key = nullptr)
{
    return ini.LoadFromMemory(text.data(), int(text.size()), saveEncrypted, key);
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
std::string Numbered(const char* prefix, int n)
{
    std::string name(prefix);
    name.append(std::to_string(n));
    return name;
}

std::string Get(CKOIniFile& ini, const char* section, const char* key)
{
    char buffer[256];
    const int n = ini.GetString(section, key, "<none>", buffer, sizeof buffer);
    return std::string(buffer, size_t(n));
}

TEST(KOIniFile, QueriesAndChanges)
{
    CKOIniFile ini;
    ASSERT_TRUE(LoadText(ini, "top=7\n[Skin]\nWidth = 800 ; px\nName=stand\n"));
    EXPECT_FALSE(ini.IsDirty());
    // A null section means the keys that stand before the first header. Section and key names
    // match in any case.
    EXPECT_EQ(Get(ini, nullptr, "TOP"), "7");
    // The spaces around the value and the trailing "; px" are not part of it.
    EXPECT_EQ(Get(ini, "skin", "width"), "800");
    EXPECT_EQ(Get(ini, "skin", "missing"), "<none>");
    EXPECT_EQ(ini.GetInt("Skin", "Width", -1), 800);
    // A value that is not a number reads as 0; the default is only for a key that does not exist.
    EXPECT_EQ(ini.GetInt("Skin", "Name", -1), 0);
    EXPECT_EQ(ini.GetInt("Skin", "Missing", -1), -1);

    char small[4];
    // A buffer of 4 holds three characters and the terminator, so "stand" is cut to "sta" and the
    // count leaves the terminator out.
    EXPECT_EQ(ini.GetString("Skin", "Name", nullptr, small, 4), 3);
    EXPECT_STREQ(small, "sta");
    EXPECT_EQ(ini.GetString("Skin", "Nope", nullptr, small, 4), 0);
    EXPECT_EQ(ini.GetString("Skin", "Name", nullptr, small, 0), 0);

    // Writing to a section that does not exist creates it.
    ini.WriteInt("New", "n", -12);
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_EQ(Get(ini, "new", "N"), "-12");
    ini.WriteString("Skin", "Name", std::string(9000, 'x').c_str());  // too long to store
    char buffer[8];
    EXPECT_EQ(ini.GetString("Skin", "Name", "d", buffer, 8), 1);
    EXPECT_STREQ(buffer, "");

    char names[64];
    // Each name ends in a zero and one more closes the list: "Skin" 5 + "New" 4 + 1 = 10. The
    // nameless section that holds "top" is not listed. The key names add up the same way: 6 + 5 +
    // 1 = 12.
    EXPECT_EQ(ini.GetSectionNames(names, sizeof names), 10);
    EXPECT_EQ(std::string(names, 10), std::string("Skin\0New\0\0", 10));
    EXPECT_EQ(ini.GetKeyNames("skin", names, sizeof names), 12);
    EXPECT_EQ(std::string(names, 12), std::string("Width\0Name\0\0", 12));
}

TEST(KOIniFile, DeletionsAndDirtyState)
{
    CKOIniFile ini;
    ASSERT_TRUE(LoadText(ini, "[a]\nk=1\n"));
    // Deleting something absent still succeeds, but the two calls differ: a missing section leaves
    // the object unchanged, while a missing key in an existing section marks it dirty.
    EXPECT_TRUE(ini.DeleteSection("missing"));
    EXPECT_FALSE(ini.IsDirty());
    EXPECT_TRUE(ini.DeleteKey("a", "missing"));
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_FALSE(ini.DeleteKey("a", nullptr));
    // Loading afresh clears the dirty state, so the check below sees only what DeleteSection does.
    ASSERT_TRUE(LoadText(ini, "[a]\nk=1\n"));
    EXPECT_TRUE(ini.DeleteSection("A"));
    EXPECT_TRUE(ini.IsDirty());
    char names[8];
    EXPECT_EQ(ini.GetSectionNames(names, 8), 0);
}

TEST(KOIniFile, RefusesZeroBytes)
{
    CKOIniFile ini;
    // The length 7 is needed to keep the zero and what follows; without it the string would end
    // after "a=1".
    const std::string text("a=1\0b=2", 7);
    EXPECT_FALSE(LoadText(ini, text));
    EXPECT_FALSE(ini.IsLoaded());
    // The refusal is complete: even the key before the zero byte is not kept.
    EXPECT_EQ(Get(ini, nullptr, "a"), "<none>");
}

TEST(KOIniFile, PlainFileRoundTrip)
{
    TempFolder folder;
    const std::string path = folder / "local.ini";
    ASSERT_TRUE(WriteFileText(path, "; settings\n[Window]\nx = 10\n"));
    {
        CKOIniFile ini;
        ASSERT_TRUE(ini.LoadFromFile(path.c_str(), FALSE, nullptr, FALSE));
        ini.WriteInt("Window", "y", 20);
    }  // the destructor writes the dirty object back
    // Saving writes a form of its own: the comment is gone, so are the spaces around "=", lines
    // end in CR LF and an empty line stands before the section.
    EXPECT_EQ(ReadFileText(path), "\r\n[Window]\r\nx=10\r\ny=20\r\n");

    CKOIniFile missing;
    // The last argument decides about a missing file: FALSE makes the load fail, TRUE creates the
    // file and succeeds.
    EXPECT_FALSE(missing.LoadFromFile((folder / "none.ini").c_str(), FALSE, nullptr, FALSE));
    EXPECT_TRUE(missing.LoadFromFile((folder / "new.ini").c_str(), FALSE, nullptr, TRUE));
    EXPECT_TRUE(FileExists((folder / "new.ini").c_str()));
}

TEST(KOIniFile, EncryptedFileRoundTrip)
{
    TempFolder folder;
    const std::string path = folder / "skin.ini";
    CKOIniFile plain;
    ASSERT_TRUE(LoadText(plain, "[ODButton]\nFont=12\n"));
    ASSERT_TRUE(plain.SaveAs(path.c_str(), TRUE, "secretkey"));
    EXPECT_FALSE(plain.IsDirty());
    const std::string stored = ReadFileText(path);
    EXPECT_EQ(stored.substr(0, 4), kMagic);
    // The key name must not be readable in the stored bytes, which shows that the body is changed
    // and not just prefixed.
    EXPECT_EQ(stored.find("Font"), std::string::npos);

    CKOIniFile reader;
    ASSERT_TRUE(reader.LoadFromFile(path.c_str(), TRUE, "secretkey", FALSE));
    EXPECT_EQ(Get(reader, "odbutton", "font"), "12");
    // Decrypting on load is not a change, so the destructor has nothing to write back.
    EXPECT_FALSE(reader.IsDirty());

    // The build's default key when none is given.
    ASSERT_TRUE(plain.SaveAs(path.c_str(), TRUE, nullptr));
    CKOIniFile defaultKey;
    ASSERT_TRUE(defaultKey.LoadFromFile(path.c_str(), TRUE, nullptr, FALSE));
    EXPECT_EQ(Get(defaultKey, "ODButton", "Font"), "12");
}

TEST(KOIniFile, EncryptedFileIsNotWrittenBackPlainUnlessAsked)
{
    TempFolder folder;
    const std::string path = folder / "skin.ini";
    {
        CKOIniFile writer;
        ASSERT_TRUE(LoadText(writer, "[s]\nk=1\n"));
        ASSERT_TRUE(writer.SaveAs(path.c_str(), TRUE, nullptr));
    }
    {
        CKOIniFile ini;  // loaded with saveEncrypted FALSE, as the skin manager does
        // The FALSE does not hinder reading: the loader recognises the encrypted form from the
        // file itself.
        ASSERT_TRUE(ini.LoadFromFile(path.c_str(), FALSE, nullptr, FALSE));
        EXPECT_FALSE(ini.IsDirty());
        ini.WriteString("s", "k", "2");
    }
    // The change was written when the object went out of scope, and the file kept its encrypted
    // form despite the FALSE given at the load.
    EXPECT_EQ(ReadFileText(path).substr(0, 4), kMagic);
    CKOIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path.c_str(), FALSE, nullptr, FALSE));
    EXPECT_EQ(Get(ini, "s", "k"), "2");

    ini.WriteString("s", "k", "3");
    // Save takes the form by pointer: null keeps the current one, while a pointer to FALSE asks
    // for plain text.
    const BOOL plainForm = FALSE;
    ASSERT_TRUE(ini.Save(nullptr, &plainForm, nullptr));
    EXPECT_EQ(ReadFileText(path), "\r\n[s]\r\nk=3\r\n");
}

TEST(KOIniFile, FailedSaveLeavesOldFileWholeAndStaysDirty)
{
    TempFolder folder;
    const std::string path = folder / "local.ini";
    ASSERT_TRUE(WriteFileText(path, "[a]\nk=old\n"));
    CKOIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path.c_str(), FALSE, nullptr, FALSE));
    ini.WriteString("a", "k", "new");
    // The read-only attribute makes the save fail while the file stays readable for the
    // comparison.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_FALSE(ini.Save(nullptr, nullptr, nullptr));
    EXPECT_TRUE(ini.IsDirty());
    // The bare line feeds show that the old bytes were left alone, as a save would have written CR
    // LF.
    EXPECT_EQ(ReadFileText(path), "[a]\nk=old\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"local.ini"});  // no temporary left behind

    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    // The failed save kept the change in the object, so trying again is enough once the file is
    // writable.
    EXPECT_TRUE(ini.Save(nullptr, nullptr, nullptr));
    EXPECT_FALSE(ini.IsDirty());
    EXPECT_EQ(ReadFileText(path), "\r\n[a]\r\nk=new\r\n");

    CKOIniFile fromMemory;
    ASSERT_TRUE(LoadText(fromMemory, "a=1"));
    fromMemory.WriteString(nullptr, "a", "2");
    EXPECT_FALSE(fromMemory.Save(nullptr, nullptr, nullptr));  // no path to write to
}

// A reload of the file saves the change pending on the object to that file first, so the
// reload reads it back and the next save keeps it. A text loaded from memory replaces the
// contents and drops the pending change: the file stays as it was.
TEST(KOIniFile, AReloadSavesThePendingChangeAndATextFromMemoryDropsIt)
{
    struct Case {
        const char* name;
        bool sameFile;         // else a text from memory is loaded over it
        const char* inMemory;  // the value of k in the object after the load
        const char* inFile;    // the file after the load
    } cases[] = {
        {"ReloadOfTheSameFile", true, "first", "\r\n[a]\r\nk=first\r\n"},
        {"TextFromMemory", false, "other", "[a]\r\nk=old\r\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder / "local.ini";
        ASSERT_TRUE(WriteFileText(path, "[a]\r\nk=old\r\n"));
        CKOIniFile ini;
        ASSERT_TRUE(ini.LoadFromFile(path.c_str(), FALSE, nullptr, FALSE));
        ini.WriteString("a", "k", "first");
        if (c.sameFile) {
            ASSERT_TRUE(ini.LoadFromFile(path.c_str(), FALSE, nullptr, FALSE)) << c.name;
        } else {
            ASSERT_TRUE(LoadText(ini, "[a]\r\nk=other\r\n")) << c.name;
        }
        // The file is read while the object is still alive, so this shows what the load did and
        // not what the destructor writes.
        EXPECT_EQ(ReadFileText(path), c.inFile) << c.name;
        EXPECT_EQ(Get(ini, "a", "k"), c.inMemory) << c.name;
        // A clean object also means that the destructor leaves the file as it was just checked.
        EXPECT_FALSE(ini.IsDirty()) << c.name;
        if (c.sameFile) {
            ini.WriteString("a", "n", "second");
            ASSERT_TRUE(ini.Save(nullptr, nullptr, nullptr));
            // Both changes must be there: had the reload lost the first one, this save would write
            // k=old.
            EXPECT_EQ(ReadFileText(path), "\r\n[a]\r\nk=first\r\nn=second\r\n");
        }
    }
}

TEST(KOIniFile, OneObjectSharedBetweenThreads)
{
    CKOIniFile ini;
    ASSERT_TRUE(LoadText(ini, "[shared]\ncount=0\n"));
    constexpr int kThreads = 4, kRounds = 300;
    // Atomic because all the threads count into it; the checks themselves wait until the threads
    // have joined.
    std::atomic<int> misreads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&ini, &misreads, t] {
            // Each thread has a section of its own, so nobody else can change the value between
            // its write and its read, and a mismatch means the object's contents were disturbed.
            const std::string section = Numbered("thread", t);
            char buffer[64];
            for (int i = 0; i < kRounds; ++i) {
                ini.WriteInt(section.c_str(), Numbered("k", i).c_str(), i);
                if (ini.GetInt(section.c_str(), Numbered("k", i).c_str(), -1) != i)
                    ++misreads;
                // These calls list, search and write a common key while other threads change the
                // object; their results are not checked.
                ini.GetSectionNames(buffer, sizeof buffer);
                ini.DeleteSection("missing");
                ini.WriteString("shared", "count", std::to_string(i).c_str());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(misreads.load(), 0);
    char keys[8192];
    for (int t = 0; t < kThreads; ++t) {
        const int n = ini.GetKeyNames((Numbered("thread", t)).c_str(), keys, sizeof keys);
        int count = 0;
        // The bound i + 1 < n leaves out the zero that closes the list, so each zero counted ends
        // one name. 300 keys from "k0" to "k299" take 1391 bytes with all zeros, well within the
        // buffer.
        for (int i = 0; i + 1 < n; ++i) count += keys[i] == '\0';
        EXPECT_EQ(count, kRounds) << t;
    }
}

}  // namespace
