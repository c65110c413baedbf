// Through real SOCKS proxies to a loopback listener: microsocks (without and with a
// password), danted (SOCKS 4 and 5; it refuses 4a) and ssh -D (4, 4a, 5). The proxies are
// started on free 127.0.0.1 ports by the test fixture (tools/socks-peers), which writes their
// ports beside the test program; a proxy that is not there fails its case.
#include "TestProgram.h"
#include "SocketFixture.h"

namespace {

std::string PeersFile() { return TestBinFolder() + "\\socks-peers.ini"; }

int PeerPort(const char* peer) { return int(::GetPrivateProfileIntA("peers", peer, 0, PeersFile().c_str())); }

std::string PeerAuth(const char* key)
{
    char text[64] = {};
    ::GetPrivateProfileStringA("auth", key, "", text, sizeof text, PeersFile().c_str());
    return text;
}

struct PeerCase {
    const char* name;
    const char* peer;
    DWORD version;
    const char* host;  // a name goes to the proxy to resolve
    bool login;
    bool wrongPassword;
    BOOL connected;
};

class SocksPeerTable : public SocketTest, public testing::WithParamInterface<PeerCase> {};

TEST_P(SocksPeerTable, ConnectsThroughTheProxy)
{
    const PeerCase& c = GetParam();
    const int proxyPort = PeerPort(c.peer);
    ASSERT_NE(proxyPort, 0) << c.peer << " is not running: see " << PeersFile();
    const std::string user = c.login ? PeerAuth("user") : "";
    const std::string password = c.wrongPassword ? "not-the-password" : PeerAuth("password");
    SetProxy(1, "127.0.0.1", DWORD(proxyPort), c.version, c.login ? user.c_str() : nullptr,
             c.login ? password.c_str() : nullptr);

    Listener server;
    RecordingClient client;
    client.SetTimeout(10);
    ASSERT_EQ(client.ConnectServer(c.host, server.Port(), TRUE), c.connected);
    if (!c.connected) {
        EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{29905});
        return;
    }
    EXPECT_TRUE(BoxRecorder::boxes.empty());
    const SOCKET peer = server.Accept();
    ASSERT_NE(peer, INVALID_SOCKET);
    // Both ways through the tunnel.
    ASSERT_TRUE(SendBytes(peer, "ping"));
    char heard[4] = {};
    ASSERT_TRUE(client.ReceiveExact(heard, 4));
    EXPECT_EQ(std::string(heard, 4), "ping");
    ASSERT_EQ(client.Send("pong", 4), 4);
    EXPECT_EQ(ReadBytes(peer, 4), "pong");
}

INSTANTIATE_TEST_SUITE_P(
    Proxies, SocksPeerTable,
    testing::Values(PeerCase{"microsocks", "microsocks", 5, "127.0.0.1", false, false, TRUE},
                    PeerCase{"microsocks_auth", "microsocks_auth", 5, "localhost", true, false, TRUE},
                    PeerCase{"microsocks_wrong_password", "microsocks_auth", 5, "127.0.0.1", true, true, FALSE},
                    PeerCase{"danted4", "danted", 4, "127.0.0.1", false, false, TRUE},
                    PeerCase{"danted4a", "danted", 4, "localhost", false, false, FALSE},
                    PeerCase{"danted5", "danted", 5, "localhost", false, false, TRUE},
                    PeerCase{"ssh4", "ssh", 4, "127.0.0.1", false, false, TRUE},
                    PeerCase{"ssh4a", "ssh", 4, "localhost", false, false, TRUE},
                    PeerCase{"ssh5", "ssh", 5, "localhost", false, false, TRUE}),
    [](const testing::TestParamInfo<PeerCase>& info) { return std::string(info.param.name); });

}  // namespace
