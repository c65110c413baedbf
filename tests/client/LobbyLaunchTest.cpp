// The stand-in lobby end to end: it starts launch_reader.exe, which reads its launch record
// as the game does and writes it to a file; and the registry values the lobby writes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "LaunchRecord.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "TestProgram.h"

namespace {

struct ReaderReport {
    int exitCode = -1;
    int32_t ok = -1;
    int32_t argc = -1;
    LaunchRecord record{};
};

class LobbyLaunch : public testing::Test {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableA("ZURIZ_LAUNCH_OUT", out_.c_str());
        SetEnvironmentVariableA("ZURIZ_LAUNCH_AS_GIVEN", nullptr);
    }

    // Runs the lobby with the reader as its client; the registry is left alone.
    ReaderReport Launch(const std::string& options)
    {
        DeleteFileA(out_.c_str());
        const std::string bin = TestBinFolder();
        ReaderReport report;
        report.exitCode = RunCommandLine("\"" + bin + "\\lobby.exe\" --no-registry --client \"" + bin +
                                         "\\launch_reader.exe\" " + options);
        if (FILE* f = std::fopen(out_.c_str(), "rb")) {
            int32_t head[2];
            if (std::fread(head, sizeof head, 1, f) == 1 &&
                std::fread(&report.record, sizeof report.record, 1, f) == 1) {
                report.ok = head[0];
                report.argc = head[1];
            }
            std::fclose(f);
        }
        return report;
    }

    TempFolder folder_;
    const std::string out_ = folder_ / "launch.bin";
};

// The lobby runs with no standard handles, so its own line on a failure is lost and only its
// exit code says what failed.
const char kNoRecord[] = "no record came back; the lobby's exit code (93: the client did not start; -1: the lobby "
                         "did not start or did not end in time; else the lobby's or the client's own): ";

const char kThirteen[] = "3 carol Carol lt 9 acct 127.0.0.1 7002 spare chat 5 extra 77";

std::string Quoted(const std::string& text)
{
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

bool IsZero(const LaunchRecord& r)
{
    const LaunchRecord zero{};
    return std::memcmp(&r, &zero, sizeof r) == 0;
}

}  // namespace

TEST_F(LobbyLaunch, TheClientReadsTheRecordFromTheBlock)
{
    const ReaderReport r = Launch("--seat 3 --user carol --nick Carol --host 10.0.0.9 --port 7005 "
                                  "--account acct --chat-text chat --chat-word 12 --extra-text ex "
                                  "--extra-number 99 --last-arg 4");
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.argc, 2);
    EXPECT_EQ(r.record.seat, 2u);
    EXPECT_EQ(LaunchText(r.record.user), "carol");
    EXPECT_EQ(LaunchText(r.record.nick), "Carol");
    EXPECT_EQ(LaunchText(r.record.serverHost), "10.0.0.9");
    EXPECT_EQ(r.record.serverPort, 7005);
    EXPECT_EQ(LaunchText(r.record.account), "acct");
    EXPECT_EQ(LaunchText(r.record.chatText), "chat");
    EXPECT_EQ(r.record.chatWord, 12);
    EXPECT_EQ(LaunchText(r.record.extraText), "ex");
    EXPECT_EQ(r.record.extraNumber, 99u);
    EXPECT_EQ(r.record.lastArg, 4u);
}

TEST_F(LobbyLaunch, AsGivenKeepsTheLobbysSeat)
{
    SetEnvironmentVariableA("ZURIZ_LAUNCH_AS_GIVEN", "1");
    const ReaderReport r = Launch("--seat 3");
    ASSERT_EQ(r.ok, 1) << kNoRecord << r.exitCode;
    EXPECT_EQ(r.record.seat, 3u);
}

TEST_F(LobbyLaunch, FormsThatCannotBeReadFailAndLeaveTheRecordEmpty)
{
    struct Case {
        const char* options;
        int argc;
    };
    const Case cases[] = {
        {"--block-size 100", 2},  // a short block
        {"--no-block", 2},        // a name without a block
        {"--", 1},                // no argument
        {"-- NoSuchBlock", 2},    // one argument naming nothing
        {"-- a b", 3},            // two arguments
        {"-- 1 2 3 4 5 6 7 8 9 10 11 12", 13},
    };
    for (const Case& c : cases) {
        const ReaderReport r = Launch(c.options);
        EXPECT_EQ(r.exitCode, 7) << c.options;  // the client's own exit code comes back
        EXPECT_EQ(r.ok, 0) << c.options;
        EXPECT_EQ(r.argc, c.argc) << c.options;
        EXPECT_TRUE(IsZero(r.record)) << c.options;
    }
}

TEST_F(LobbyLaunch, ThirteenAndFourteenArgumentsFillTheRecord)
{
    ReaderReport r = Launch(std::string("-- ") + kThirteen);
    ASSERT_EQ(r.ok, 1) << kNoRecord << r.exitCode;
    EXPECT_EQ(r.argc, 14);
    EXPECT_EQ(r.record.seat, 2u);
    EXPECT_EQ(LaunchText(r.record.user), "carol");
    EXPECT_EQ(r.record.serverPort, 7002);
    EXPECT_EQ(r.record.extraNumber, 77u);
    EXPECT_EQ(r.record.lastArg, 0u);

    r = Launch(std::string("-- ") + kThirteen + " 8");
    ASSERT_EQ(r.ok, 1) << kNoRecord << r.exitCode;
    EXPECT_EQ(r.argc, 15);
    EXPECT_EQ(r.record.lastArg, 8u);
}

TEST_F(LobbyLaunch, AQuotedArgumentWithBlanksArrivesWhole)
{
    const ReaderReport r = Launch("-- 1 \"two words\" n lt 0 acct host 1 s c 0 e 0");
    ASSERT_EQ(r.ok, 1) << kNoRecord << r.exitCode;
    EXPECT_EQ(LaunchText(r.record.user), "two words");
}

TEST_F(LobbyLaunch, AClientInAFolderWithBlanksGetsTheBlockNameAsItsOnlyArgument)
{
    const TempFolder folder("client folder");
    const std::string client = folder / "launch_reader.exe";
    ASSERT_TRUE(folder.CopyIn(TestBinFolder() + "\\launch_reader.exe", "launch_reader.exe"));
    std::string command = Quoted(TestBinFolder() + "\\lobby.exe");
    command += " --no-registry --seat 2 --client ";
    command += Quoted(client);
    EXPECT_EQ(RunCommandLine(command), 0);
}

namespace {

// A registry base of the test's own, so that nothing else in the prefix sees its values.
class LobbyRegistry : public testing::Test {
protected:
    void SetUp() override
    {
        base_ = "Software\\ZurizTest\\Lobby" + std::to_string(GetCurrentProcessId());
        SetEnvironmentVariableA("ZURIZ_LAUNCH_OUT", nullptr);
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str()); }

    int RunLobby(const std::string& options)
    {
        const std::string bin = TestBinFolder();
        return RunCommandLine("\"" + bin + "\\lobby.exe\" --registry-base " + base_ + " --client \"" + bin +
                              "\\launch_reader.exe\" " + options);
    }

    std::string Text(const std::string& subkey, const char* name)
    {
        char buf[512] = {};
        DWORD size = sizeof buf;
        DWORD type = 0;
        if (RegGetValueA(HKEY_CURRENT_USER, (base_ + subkey).c_str(), name, RRF_RT_ANY, &type, buf, &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            return "<none>";
        return buf;
    }

    long Dword(const std::string& subkey, const char* name)
    {
        DWORD value = 0, size = sizeof value, type = 0;
        if (RegGetValueA(HKEY_CURRENT_USER, (base_ + subkey).c_str(), name, RRF_RT_ANY, &type, &value, &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            return -1;
        return static_cast<long>(value);
    }

    std::string base_;
};

}  // namespace

TEST_F(LobbyRegistry, PathsDefaultToTheLobbysAndTheClientsFolders)
{
    EXPECT_EQ(RunLobby(""), 0);
    EXPECT_EQ(Text("\\Share", "Path"), TestBinFolder());
    EXPECT_EQ(Text("\\Zuriz", "Path"), TestBinFolder());
    EXPECT_EQ(Dword("\\Share\\Proxy", "ProxyEnable"), -1);  // not asked for: not written

    EXPECT_EQ(RunLobby("--share C:\\share --game-dir C:\\games\\zuriz"), 0);
    EXPECT_EQ(Text("\\Share", "Path"), "C:\\share");
    EXPECT_EQ(Text("\\Zuriz", "Path"), "C:\\games\\zuriz");
}

TEST_F(LobbyRegistry, ProxyValuesOnlyWhenAskedFor)
{
    EXPECT_EQ(RunLobby("--no-registry --proxy 127.0.0.1:1080 --socks-version 4 --proxy-user u1 --proxy-password p1"),
              0);
    EXPECT_EQ(Text("\\Share", "Path"), "<none>");
    EXPECT_EQ(Dword("\\Share\\Proxy", "ProxyEnable"), 1);
    EXPECT_EQ(Text("\\Share\\Proxy", "SocksServer"), "127.0.0.1");
    EXPECT_EQ(Dword("\\Share\\Proxy", "SocksPort"), 1080);
    EXPECT_EQ(Dword("\\Share\\Proxy", "SocksVersion"), 4);
    EXPECT_EQ(Text("\\Share\\Proxy", "UserName"), "u1");
    EXPECT_EQ(Text("\\Share\\Proxy", "Password"), "p1");

    EXPECT_EQ(RunLobby("--no-registry --no-proxy"), 0);
    EXPECT_EQ(Dword("\\Share\\Proxy", "ProxyEnable"), 0);
    EXPECT_EQ(Text("\\Share\\Proxy", "SocksServer"), "127.0.0.1");  // the rest is left alone
}

TEST_F(LobbyRegistry, BadOptionsAndAMissingClientAreTheLobbysOwnFailures)
{
    EXPECT_EQ(RunLobby("--no-registry --no-such-option 1"), 90);
    EXPECT_EQ(RunLobby("--no-registry --proxy no-port"), 90);
    const std::string bin = TestBinFolder();
    EXPECT_EQ(RunCommandLine("\"" + bin + "\\lobby.exe\" --no-registry --client \"" + bin + "\\no_such.exe\""), 93);
}
