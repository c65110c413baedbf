// Map file texts for the model's tests: lines joined with CR LF, and a straight starting zuriz.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

inline std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// "[Zuriz]" and n nodes: the head at (x, y) heading dir, the body straight behind it.
inline std::string StraightZuriz(int x, int y, int dir, int n)
{
    static const int dx[] = {0, -1, 0, 1}, dy[] = {-1, 0, 1, 0};
    std::string text = "[Zuriz]\r\n";
    for (int i = 0; i < n; ++i)
        text += "Zuriz" + std::to_string(i + 1) + "=" + std::to_string(x - dx[dir] * i) + "," +
                std::to_string(y - dy[dir] * i) + "," + std::to_string(dir) + "\r\n";
    return text;
}

// A whole map: a name, the given extra sections and a five-node zuriz at (9, 6) heading right.
inline std::string SimpleMap(const std::string& extra = "", int x = 9, int y = 6, int dir = 3, int nodes = 5)
{
    return Lines({"[Maps]", "Name=Lake"}) + extra + StraightZuriz(x, y, dir, nodes);
}
