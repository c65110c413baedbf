// gameserver.exe: the stand-in game server as a program, for tools/play and end-to-end runs.
// Usage: gameserver --port P --players N [--script FILE] [--max-seconds S]
// Exit codes: 0 when every player has gone or the time is up, 1 when the port cannot be
// bound, 2 for bad arguments or a bad script.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GameServer.h"

namespace {

constexpr unsigned long kDefaultMaxSeconds = 3600;
constexpr unsigned long kMostSeconds = 24 * 3600;  // the tick counter's span stays far off

int Usage(const char* why)
{
    std::fprintf(stderr, "gameserver: %s\nusage: gameserver --port P --players N [--script FILE] [--max-seconds S]\n", why);
    return 2;
}

bool Number(const char* text, unsigned long most, unsigned long* value)
{
    char* end = nullptr;
    *value = std::strtoul(text, &end, 10);
    return end != text && !*end && *value <= most;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned long port = 0, players = 0, seconds = kDefaultMaxSeconds;
    bool havePort = false, havePlayers = false;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage("an option lacks its value");
        const char* value = argv[++i];
        if (option == "--port")
            havePort = Number(value, 65535, &port) && port > 0;
        else if (option == "--players")
            havePlayers = Number(value, 4, &players) && players > 0;
        else if (option == "--max-seconds") {
            if (!Number(value, kMostSeconds, &seconds) || seconds == 0)
                return Usage("--max-seconds wants 1 to 86400");
        } else if (option == "--script")
            scriptPath = value;
        else
            return Usage("unknown option");
    }
    if (!havePort || !havePlayers)
        return Usage("--port (1 to 65535) and --players (1 to 4) are required");

    CGameServer server;
    if (!scriptPath.empty()) {
        std::ifstream script(scriptPath);
        if (!script)
            return Usage("the script cannot be read");
        std::string line, error;
        while (std::getline(script, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!server.AddScriptLine(line, &error))
                return Usage(error.c_str());
        }
        if (!server.ScriptComplete())
            return Usage("the script ends inside a group");
    }
    if (!server.Open(WORD(port), int(players))) {
        std::fprintf(stderr, "gameserver: cannot listen on 127.0.0.1:%lu\n", port);
        return 1;
    }
    server.Run(DWORD(seconds * 1000));
    return 0;
}
