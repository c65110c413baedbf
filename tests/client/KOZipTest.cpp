// KOZip.dll as the session socket binds it: by name, compress and uncompress in zlib's form,
// carrying compressed messages both ways.
#include <windows.h>

#include <gtest/gtest.h>

#include "MsgFrame.h"
#include "MsgFrameBytes.h"

namespace {

struct KOZip {
    KOZip() : module(LoadLibraryA("KOZip.dll"))
    {
        compress = Bind("compress");
        uncompress = Bind("uncompress");
    }
    ~KOZip()
    {
        if (module)
            FreeLibrary(module);
    }
    MsgZipFn Bind(const char* name)
    {
        return module ? reinterpret_cast<MsgZipFn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                      : nullptr;
    }
    HMODULE module;
    MsgZipFn compress = nullptr;
    MsgZipFn uncompress = nullptr;
};

TEST(KOZip, CompressedMessagesRoundTrip)
{
    KOZip zip;
    ASSERT_TRUE(zip.compress && zip.uncompress);
    Bytes body(2000);
    for (size_t i = 0; i < body.size(); ++i) body[i] = uint8_t(i % 7);
    const MsgFrame plain = BuildMsgFrame(0x8002E015u, 1, body.data(), body.size());
    const MsgFrame packed = CompressMsgFrame(plain, zip.compress);
    ASSERT_FALSE(packed.Empty());
    const MsgInflated back = DecompressMsgFrame(packed, zip.uncompress);
    ASSERT_EQ(back.result, MsgInflateResult::Ok);
    EXPECT_EQ(FrameBytes(back.frame), FrameBytes(plain));
}

TEST(KOZip, ResultsOfZlib)
{
    KOZip zip;
    ASSERT_TRUE(zip.compress && zip.uncompress);
    const Bytes text = TextBytes(std::string(500, 'a'));
    Bytes packed(600);
    unsigned long packedLength = packed.size();
    ASSERT_EQ(zip.compress(packed.data(), &packedLength, text.data(), text.size()), 0);
    struct Case {
        const char* what;
        unsigned long room;
        Bytes stream;
        int expected;
        unsigned long length;
    } cases[] = {
        {"exact room", 501, Bytes(packed.begin(), packed.begin() + long(packedLength)), 0, 501},
        {"more room", 900, Bytes(packed.begin(), packed.begin() + long(packedLength)), 0, 501},
        {"too little room", 500, Bytes(packed.begin(), packed.begin() + long(packedLength)), -5, 500},
        {"damaged stream", 900, Bytes(20, 0xEE), -3, 0},
    };
    for (const Case& c : cases) {
        Bytes out(c.room);
        unsigned long length = c.room;
        EXPECT_EQ(zip.uncompress(out.data(), &length, c.stream.data(), c.stream.size()), c.expected) << c.what;
        if (c.expected == 0) {
            EXPECT_EQ(length, c.length) << c.what;
        }
    }
    unsigned long tiny = 4;
    Bytes small(4);
    EXPECT_EQ(zip.compress(small.data(), &tiny, text.data(), text.size()), -5);
}

}  // namespace
