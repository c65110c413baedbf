// kospack: packs a folder into a KOS resource package, or lists one; rests on CPackFile.
//   kospack pack <folder> <package> [--plain] [--title <text>]
//   kospack list <package>
// Entries are named by their path below the folder ("images\\button.gif"); they are stored
// compressed where that makes them smaller unless --plain is given. An existing package of
// that name is replaced once the new one is whole.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FileHandle.h"
#include "FileHelpers.h"
#include "PackFile.h"
#include "StringHelpers.h"

namespace {

const char kUsage[] = "usage: kospack pack <folder> <package> [--plain] [--title <text>]\n"
                      "       kospack list <package>\n";

std::string FullPath(const std::string& path)
{
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return (n && n < MAX_PATH) ? std::string(full, n) : path;
}

struct Listing {
    const std::string* relative;
    std::vector<std::string>* files;
    std::vector<std::string> folders;
};

bool Sort(const WIN32_FIND_DATAA& found, void* user)
{
    Listing& listing = *static_cast<Listing*>(user);
    const std::string name = found.cFileName;
    const std::string child = listing.relative->empty() ? name : *listing.relative + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        listing.folders.push_back(child);
    else
        listing.files->push_back(child);
    return true;
}

// Every file below folder, as paths relative to it, in a stable order.
bool CollectFiles(const std::string& folder, const std::string& relative, std::vector<std::string>* files)
{
    const std::string pattern = folder + (relative.empty() ? "" : "\\" + relative) + "\\*";
    Listing listing{&relative, files, {}};
    if (ListFolder(pattern.c_str(), Sort, &listing) == ListOutcome::kNotStarted)
        return !relative.empty();  // an empty subfolder is no error
    for (const std::string& sub : listing.folders) CollectFiles(folder, sub, files);
    return true;
}

// Adds every file to the open package; false, with the reason printed, at the first failure.
bool AddFiles(CPackFile& pack, const std::string& folder, const std::vector<std::string>& files,
              const std::string& packageFull, bool compress, int* added)
{
    for (const std::string& name : files) {
        const std::string source = folder + "\\" + name;
        if (StrEqualNoCase(FullPath(source).c_str(), packageFull.c_str()))
            continue;  // the package itself, written into the folder it packs
        if (name.size() > kPackMaxNameLength) {
            std::fprintf(stderr, "kospack: name too long for an entry: %s\n", name.c_str());
            return false;
        }
        if (!pack.AddFile(name.c_str(), source.c_str(), 0, nullptr, compress)) {
            std::fprintf(stderr, "kospack: cannot add %s (empty, unreadable or a duplicate name)\n", name.c_str());
            return false;
        }
        ++*added;
    }
    return true;
}

// The package is built under a temporary name beside it and takes the place of an existing
// one only when it is whole, so a failed pack leaves the old package as it was.
int Pack(const std::string& folder, const std::string& packagePath, bool compress, const char* title)
{
    std::vector<std::string> files;
    if (!CollectFiles(folder, "", &files)) {
        std::fprintf(stderr, "kospack: cannot read the folder %s\n", folder.c_str());
        return 1;
    }
    const std::string packageFull = FullPath(packagePath);
    // A package that could not replace the old one is refused before any packing.
    const std::string temporary =
        IsReadOnlyFile(packagePath.c_str()) ? std::string() : CreateTemporaryBeside(packageFull.c_str());
    if (temporary.empty()) {
        std::fprintf(stderr, "kospack: cannot replace %s\n", packagePath.c_str());
        return 1;
    }
    int added = 0;
    bool packed = false;
    {
        CPackFile pack;
        if (!pack.Open(temporary.c_str(), TRUE))
            std::fprintf(stderr, "kospack: cannot create %s\n", packagePath.c_str());
        else if (title && !pack.SetTitle(title))
            std::fprintf(stderr, "kospack: cannot write the title\n");
        else
            packed = AddFiles(pack, folder, files, packageFull, compress, &added);
    }
    if (!packed) {
        DeleteFileA(temporary.c_str());
        return 1;
    }
    if (!MoveTemporaryOver(temporary.c_str(), packagePath.c_str())) {
        std::fprintf(stderr, "kospack: cannot replace %s\n", packagePath.c_str());
        return 1;
    }
    std::printf("%s: %d entries\n", packagePath.c_str(), added);
    return 0;
}

int List(const std::string& packagePath)
{
    CPackFile pack;
    if (!pack.Open(packagePath.c_str(), FALSE)) {
        std::fprintf(stderr, "kospack: cannot open the package %s\n", packagePath.c_str());
        return 1;
    }
    std::printf("title: %s\nversion: %s\n", pack.GetTitle(), pack.IsOldVersion() ? "1" : "257");
    PackPosition position = pack.GetFirstEntryPosition();
    while (position) {
        PackEntryInfo* info = pack.GetNextEntry(&position);
        if (!info)
            continue;
        std::printf("%-40s %10lu %s extra %lu\n", info->name, static_cast<unsigned long>(info->storedSize),
                    info->compressed ? "compressed" : "plain     ", static_cast<unsigned long>(info->extraSize));
        std::free(info);
    }
    std::printf("%d entries\n", pack.GetEntryCount());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "list") == 0)
        return List(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "pack") == 0) {
        bool compress = true;
        const char* title = nullptr;
        for (int i = 4; i < argc; ++i) {
            if (std::strcmp(argv[i], "--plain") == 0) {
                compress = false;
            } else if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
                title = argv[++i];
            } else {
                std::fputs(kUsage, stderr);
                return 2;
            }
        }
        return Pack(argv[2], argv[3], compress, title);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
