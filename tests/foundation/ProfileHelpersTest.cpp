// The INI value wrappers on a scratch INI file, and host:port texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "ProfileHelpers.h"
#include "TempFolder.h"

namespace {

TEST(HostPort, Table)
{
    // The address is 0xFFFFFFFF when the host is a name and not a dotted address. Rows with FALSE
    // expect the zeroed record back, so a refusal may not leave half a result.
    struct Case {
        const char* text;
        BOOL result;
        const char* host;
        uint32_t address;
        int port;
    } const cases[] = {
        {"  host:8080", TRUE, "host", 0xFFFFFFFFu, 8080},
        {"1.2.3.4 99", TRUE, "1.2.3.4", 0x04030201u, 99},  // network order
        {"h: port=77", TRUE, "h", 0xFFFFFFFFu, 77},
        {"host", FALSE, "", 0, 0},
        {"host:", FALSE, "", 0, 0},
        {"", FALSE, "", 0, 0},
    };
    for (const Case& c : cases) {
        // The parser gets a writable copy because it takes a plain char buffer; the comparison
        // with c.text below shows that the buffer is unchanged after the call.
        char text[64];
        std::strcpy(text, c.text);
        HostPort record = {};
        EXPECT_EQ(ParseHostPort(text, &record), c.result) << c.text;
        EXPECT_STREQ(text, c.text);  // given back as it came
        EXPECT_STREQ(record.host, c.host) << c.text;
        EXPECT_EQ(record.address, c.address) << c.text;
        EXPECT_EQ(record.port, c.port) << c.text;
    }
    // A host of 50 letters is cut to 39 and the port is still found behind it, so an overlong name
    // succeeds with a shortened host.
    char longHost[80];
    std::strcpy(longHost, (std::string(50, 'h') + ":1").c_str());
    HostPort record = {};
    EXPECT_TRUE(ParseHostPort(longHost, &record));
    EXPECT_EQ(std::string(record.host), std::string(39, 'h'));
    DWORD address = 0;
    // The address comes back both as the result and through the pointer, with the first number in
    // the lowest byte.
    EXPECT_EQ(ParseIpNet(&address, "1.2.3.4"), 0x04030201u);
    EXPECT_EQ(address, 0x04030201u);
}

TEST(IniWrappers, WriteThenRead)
{
    TempFolder scratch;
    const std::string file = scratch / "t.ini";
    // The pointer belongs to file, which must outlive the calls below.
    const char* ini = file.c_str();
    EXPECT_TRUE(IniWriteString("S", "text", "hello", ini));
    EXPECT_TRUE(IniWriteInt("S", "int", -12, ini));
    EXPECT_TRUE(IniWriteInt64("S", "big", 1234567890123LL, ini));
    EXPECT_TRUE(IniWriteString("S", "hex", "0x1F", ini));
    EXPECT_TRUE(IniWriteString("S", "ip", "10.0.0.300", ini));
    EXPECT_TRUE(IniWriteString("S", "server", "  game.host:4001", ini));
    EXPECT_TRUE(IniWriteString("S", "empty", "", ini));
    char out[16];
    // The returned length leaves out the terminating null: 5 for hello.
    EXPECT_EQ(IniGetString("S", "text", "d", out, sizeof out, ini), 5u);
    EXPECT_STREQ(out, "hello");
    EXPECT_EQ(int(IniGetInt("S", "int", 0, ini)), -12);
    // The value needs 41 bits, so a reader that went through 32 bits would lose its top.
    EXPECT_EQ(IniGetInt64("S", "big", 0, ini), 1234567890123LL);
    // A key that is present but empty gives the default, just like a missing one.
    EXPECT_EQ(IniGetInt64("S", "empty", -7, ini), -7);
    EXPECT_EQ(IniGetInt64("S", "missing", 5, ini), 5);
    EXPECT_EQ(IniGetIntAuto("S", "hex", 0, ini), 31);
    EXPECT_EQ(IniGetIntAuto("S", "int", 0, ini), 12);  // the loose reader drops the sign
    EXPECT_EQ(IniGetIntAuto("S", "missing", 9, ini), 9);
    // Here the first number is the highest byte, the reverse of ParseIpNet. The 300 is not
    // refused: it is 0x12C and only its low byte 0x2C is kept.
    EXPECT_EQ(IniGetIp("S", "ip", 0, ini), 0x0A00002Cu);
    EXPECT_EQ(IniGetIp("S", "missing", 0x01020304u, ini), 0x01020304u);
    HostPort server = {};
    EXPECT_TRUE(IniGetHostPort("S", "server", &server, ini));
    EXPECT_STREQ(server.host, "game.host");
    EXPECT_EQ(server.port, 4001);
    // There is no default to fall back on, so a missing key is reported as FALSE.
    EXPECT_FALSE(IniGetHostPort("S", "missing", &server, ini));
}

}  // namespace
