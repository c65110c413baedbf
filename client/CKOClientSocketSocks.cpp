// CKOClientSocket: the proxy settings from the registry, the SOCKS 4 / 4a handshake, the
// SOCKS 5 handshake (RFC 1928) with the user name and password sub-negotiation (RFC 1929),
// and the exact receive they read their replies with.
//
// SOCKS 4:  4, 1, port (2, big-endian), IPv4 address (4), user id, 0
//   4a:     address 0.0.0.1, and the host name and a 0 after the user id
//   reply:  8 bytes, byte 1 = 90 granted
// SOCKS 5:  greeting 5, 2, 0 (none), 2 (user and password); reply 5, method
//   method 2: 1, user length, user, password length, password; reply 1, status 0
//   request: 5, 1, 0, address type 1 + IPv4 (4) or 3 + length + name, port (2, big-endian)
//   reply:   5, code (0 granted), 0, address type, then by type 1: 4 + 2, 3: 1 + length + 2,
//            4: 16 + 2
#include "CKOClientSocket.h"

#include <cstring>
#include <string>
#include <vector>

#include "ClientEnv.h"

namespace {

// The requests are built as byte strings.
using Bytes = std::string;

// A value's bytes as stored; false when it is missing or longer than limit.
bool ReadValue(HKEY key, LPCSTR name, std::vector<char>& out, DWORD limit)
{
    DWORD size = 0;
    if (::RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size > limit)
        return false;
    out.assign(size, 0);
    if (::RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(out.data()), &size) != ERROR_SUCCESS)
        return false;
    out.resize(size);
    return true;
}

bool ReadNumber(HKEY key, LPCSTR name, DWORD* number)
{
    std::vector<char> value;
    if (!ReadValue(key, name, value, sizeof *number))
        return false;
    *number = 0;
    std::memcpy(number, value.data(), value.size());
    return true;
}

// The value's text (up to its first NUL) into a field of size bytes, cut to fit.
void CopyCut(const std::vector<char>& value, char* field, size_t size)
{
    const void* end = std::memchr(value.data(), 0, value.size());
    size_t length = end ? size_t(static_cast<const char*>(end) - value.data()) : value.size();
    if (length > size - 1)
        length = size - 1;
    std::memset(field, 0, size);
    std::memcpy(field, value.data(), length);
}

// A text that has to end inside its field: a value that fills the field without a
// terminator is not read.
bool ReadFieldText(HKEY key, LPCSTR name, char* field, DWORD size)
{
    std::vector<char> value;
    if (!ReadValue(key, name, value, size))
        return false;
    if (value.size() == size && !std::memchr(value.data(), 0, size))
        return false;
    CopyCut(value, field, size);
    return true;
}

// A text cut to its field; a missing value leaves the field as it was.
void ReadCutText(HKEY key, LPCSTR name, char* field, DWORD size)
{
    constexpr DWORD kLongest = 1 << 16;  // longer is no user name or password
    std::vector<char> value;
    if (ReadValue(key, name, value, kLongest))
        CopyCut(value, field, size);
    SecureZeroMemory(value.data(), value.size());
}

bool DottedAddress(LPCSTR host, in_addr* address) { return ::inet_pton(AF_INET, host, address) == 1; }

void PutPort(Bytes& bytes, int port)
{
    bytes.push_back(char(port >> 8));
    bytes.push_back(char(port));
}

void PutText(Bytes& bytes, const char* text, size_t length) { bytes.append(text, length); }

// The Windows user name of the process, or an empty text.
std::string WindowsUserName()
{
    char name[256] = {};  // with its terminator
    DWORD size = sizeof name;
    if (!::GetUserNameA(name, &size))
        return std::string();
    return std::string(name, ::strnlen(name, sizeof name));
}

}  // namespace

void CKOClientSocket::ReadProxySettings()
{
    m_proxyOn = FALSE;
    CString subkey;
    subkey.Format("%s\\Share\\Proxy", ClientRegistryBase());
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    DWORD enable = 0, port = 0, version = 0;
    const bool all = ReadNumber(key, "ProxyEnable", &enable) &&
                     ReadFieldText(key, "SocksServer", m_socksServer, sizeof m_socksServer) &&
                     ReadNumber(key, "SocksPort", &port) && ReadNumber(key, "SocksVersion", &version);
    m_socksPort = int(port);
    m_socksVersion = int(version);
    // A port past 65535 would wrap to another one.
    m_proxyOn = all && enable != 0 && m_socksServer[0] && port != 0 && port <= 0xFFFF && (version == 4 || version == 5);
    if (m_proxyOn) {
        ReadCutText(key, "UserName", m_socksUser, sizeof m_socksUser);
        ReadCutText(key, "Password", m_socksPassword, sizeof m_socksPassword);
    }
    ::RegCloseKey(key);
}

BOOL CKOClientSocket::SocksConnect4(LPCSTR host, int port)
{
    const int destination = m_portOverride > 0 ? m_portOverride : port;
    in_addr address = {};
    const bool named = !DottedAddress(host, &address);
    Bytes request("\x04\x01", 2);
    PutPort(request, destination);
    const uint8_t marker[4] = {0, 0, 0, 1};  // 4a: the proxy resolves the name
    if (named)
        PutText(request, reinterpret_cast<const char*>(marker), 4);
    else
        PutText(request, reinterpret_cast<const char*>(&address), 4);
    // SOCKS 4 names the client by its user id; a proxy may check it.
    const std::string user = WindowsUserName();
    PutText(request, user.c_str(), user.size() + 1);
    if (named)
        PutText(request, host, std::strlen(host) + 1);
    if (!SendAll(request.data(), int(request.size())))
        return FALSE;
    uint8_t reply[8];
    return ReceiveExact(reply, sizeof reply) && reply[1] == 90;
}

BOOL CKOClientSocket::SocksConnect5(LPCSTR host, int port)
{
    const uint8_t greeting[4] = {5, 2, 0, 2};
    if (!SendAll(greeting, sizeof greeting))
        return FALSE;
    uint8_t choice[2];
    if (!ReceiveExact(choice, sizeof choice))
        return FALSE;
    if (choice[1] != 0 && choice[1] != 2)
        return FALSE;
    if (choice[1] == 2) {
        const size_t userLength = ::strnlen(m_socksUser, sizeof m_socksUser);
        const size_t passwordLength = ::strnlen(m_socksPassword, sizeof m_socksPassword);
        Bytes login(1, '\x01');
        login.push_back(char(userLength));
        PutText(login, m_socksUser, userLength);
        login.push_back(char(passwordLength));
        PutText(login, m_socksPassword, passwordLength);
        const BOOL sent = SendAll(login.data(), int(login.size()));
        SecureZeroMemory(&login[0], login.size());
        if (!sent)
            return FALSE;
        uint8_t status[2];
        if (!ReceiveExact(status, sizeof status) || status[1] != 0)
            return FALSE;
    }
    const int destination = m_portOverride > 0 ? m_portOverride : port;
    in_addr address = {};
    Bytes request("\x05\x01\x00", 3);
    if (DottedAddress(host, &address)) {
        request.push_back('\x01');
        PutText(request, reinterpret_cast<const char*>(&address), 4);
    } else {
        const size_t length = std::strlen(host);
        if (length > 255)
            return FALSE;  // the length is one byte
        request.push_back('\x03');
        request.push_back(char(length));
        PutText(request, host, length);
    }
    PutPort(request, destination);
    if (!SendAll(request.data(), int(request.size())))
        return FALSE;

    // The bound address that ends the reply has the length of its type: reading a fixed
    // IPv4-sized reply would take bytes of the session after a longer one.
    uint8_t head[4];
    if (!ReceiveExact(head, sizeof head) || head[1] != 0)
        return FALSE;
    int rest = 0;
    switch (head[3]) {
    case 1: rest = 4 + 2; break;
    case 4: rest = 16 + 2; break;
    case 3: {
        uint8_t length = 0;
        if (!ReceiveExact(&length, 1))
            return FALSE;
        rest = length + 2;
        break;
    }
    default: return FALSE;
    }
    uint8_t bound[255 + 2];
    return ReceiveExact(bound, rest);
}

BOOL CKOClientSocket::ReceiveExact(void* buffer, int count, int flags)
{
    if (m_hSocket == INVALID_SOCKET)
        return FALSE;
    // Off, so that the receive notification leaves these bytes alone.
    const BOOL receiveOn = m_receiveOn;
    m_receiveOn = FALSE;
    const DWORD start = ::GetTickCount();
    ++m_waitNesting;
    auto* bytes = static_cast<char*>(buffer);
    int got = 0;
    BOOL ok = FALSE;
    bool restore = false;
    while (true) {
        if (got >= count) {
            ok = TRUE;
            restore = true;
            break;
        }
        // The time-out, cancel and vanished-socket exits leave receiving off: their caller
        // closes the socket, and the reset turns it on again.
        if (!WaitStep(start, TRUE) || m_hSocket == INVALID_SOCKET)
            break;
        const int n = Receive(bytes + got, count - got, flags);
        if (n == SOCKET_ERROR) {
            const int error = ::WSAGetLastError();
            if (error == WSAEWOULDBLOCK || error == WSAEINPROGRESS)
                continue;
            m_lastError = error;
            restore = true;
            break;
        }
        if (n == 0) {  // the peer closed: nothing more can come
            m_lastError = 0;
            restore = true;
            break;
        }
        got += n;
    }
    if (restore)
        m_receiveOn = receiveOn;
    --m_waitNesting;
    return ok;
}
