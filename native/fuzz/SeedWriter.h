// Writes the seed files of a fuzz target's corpus: one file per named input in the folder
// given on the command line.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

class SeedWriter {
public:
    SeedWriter(int argc, char** argv) : folder(argc > 1 ? argv[1] : "") {}
    bool Usable() const
    {
        if (folder.empty())
            std::fprintf(stderr, "usage: make_*_seeds corpus-folder\n");
        return !folder.empty();
    }
    void Write(const std::string& name, const void* data, size_t size)
    {
        const std::string path = folder + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(data, 1, size, f) != size) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            failed = true;
        }
        if (f)
            std::fclose(f);
    }
    template <typename Bytes>
    void Write(const std::string& name, const Bytes& bytes)
    {
        Write(name, bytes.data(), bytes.size());
    }
    int Result() const { return failed ? 1 : 0; }

private:
    std::string folder;
    bool failed = false;
};
