// write_marker FILE: writes "started" into FILE; a program for tests that start programs.
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    FILE* file = std::fopen(argv[1], "wb");
    if (!file)
        return 1;
    std::fputs("started", file);
    return std::fclose(file) == 0 ? 0 : 1;
}
