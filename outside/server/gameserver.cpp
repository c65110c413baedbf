// gameserver.exe: the stand-in game server as a program, for tools/play and end-to-end runs.
// Usage: gameserver --port P --players N [--script FILE] [--max-seconds S]
//                   [--map FILE [--map-number N] [--bots N] [--round-seconds S] [--salvages N]
//                    [--period MS] [--beans FILE] [--seed N]]
// Exit codes: 0 when every player has gone or the time is up, 1 when the port cannot be
// bound, 2 for bad arguments, a bad script, a map that does not load or a bad bean file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameServer.h"

namespace {

constexpr unsigned long kDefaultMaxSeconds = 3600;
constexpr unsigned long kMostSeconds = 24 * 3600;  // the tick counter's span stays far off

int Usage(const char* why)
{
    std::fprintf(stderr,
                 "gameserver: %s\nusage: gameserver --port P --players N [--script FILE] [--max-seconds S]\n"
                 "       [--map FILE [--map-number N] [--bots N] [--round-seconds S] [--salvages N] [--period MS]\n"
                 "        [--beans FILE] [--seed N]]\n",
                 why);
    return 2;
}

bool ReadWholeFile(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    *bytes = all.str();
    return !in.bad();
}

// A bean file: one "x,y,kind" a line (kind 1 a normal bean, 3 a water bean, 2 to 14 items),
// at most 100; empty lines and lines starting with # are skipped.
bool ReadBeans(const std::string& path, std::vector<BeanEntry>* beans)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        unsigned x = 0, y = 0, kind = 0;
        char end = 0;
        if (std::sscanf(line.c_str(), "%u,%u,%u%c", &x, &y, &kind, &end) != 3 || x >= kGridWidth || y >= kGridHeight ||
            kind < PROP_ADD1 || kind > PROP_HEADFIRE || beans->size() == kBeanCount)
            return false;
        beans->push_back({BYTE(x), BYTE(y), BYTE(kind)});
    }
    return !beans->empty();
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
    unsigned long port = 0, players = 0, seconds = kDefaultMaxSeconds, number = 0;
    bool havePort = false, havePlayers = false;
    std::string scriptPath, mapPath, beansPath;
    RoundConfig round;
    bool roundOption = false;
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
        else if (option == "--map")
            mapPath = value;
        else if (option == "--beans")
            beansPath = value;
        else if (option == "--map-number" || option == "--bots" || option == "--round-seconds" ||
                 option == "--salvages" || option == "--period" || option == "--seed") {
            struct Range {
                const char* option;
                unsigned long least, most;
            };
            static const Range ranges[] = {
                {"--map-number", 0, 9999}, {"--bots", 0, 3},      {"--round-seconds", 1, kMostSeconds},
                {"--salvages", 0, 100},    {"--period", 2, 2000}, {"--seed", 1, 0xFFFFFFFFul}};
            for (const Range& r : ranges)
                if (option == r.option && (!Number(value, r.most, &number) || number < r.least))
                    return Usage((option + " is out of range").c_str());
            roundOption = true;
            if (option == "--map-number")
                round.mapNumber = WORD(number);
            else if (option == "--bots")
                round.bots = int(number);
            else if (option == "--round-seconds")
                round.roundMs = DWORD(number * 1000);
            else if (option == "--salvages")
                round.salvages = int(number);
            else if (option == "--period")
                round.period = int(number);
            else
                round.seed = unsigned(number);
        } else
            return Usage("unknown option");
    }
    if (!havePort || !havePlayers)
        return Usage("--port (1 to 65535) and --players (1 to 4) are required");
    if (mapPath.empty() && (roundOption || !beansPath.empty()))
        return Usage("the round's options want --map");
    if (int(players) + round.bots > 4)
        return Usage("--players and --bots together fill at most four seats");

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
    if (!mapPath.empty()) {
        std::string error;
        if (!ReadWholeFile(mapPath, &round.mapBytes))
            return Usage("the map file cannot be read");
        if (!beansPath.empty() && !ReadBeans(beansPath, &round.beans))
            return Usage("the bean file wants 1 to 100 lines of x,y,kind");
        if (!server.SetRound(round, &error))
            return Usage(error.c_str());
        server.SetLogEcho(true);
    }
    if (!server.Open(WORD(port), int(players))) {
        std::fprintf(stderr, "gameserver: cannot listen on 127.0.0.1:%lu\n", port);
        return 1;
    }
    server.Run(DWORD(seconds * 1000));
    return 0;
}
