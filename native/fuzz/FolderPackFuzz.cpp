// libFuzzer target of the folder pack: the input is a block to unpack into a tree in memory;
// a tree it unpacks to must be one a Windows folder can hold (a repeated path has replaced
// the earlier file), and must pack (plain and over zlib) back to blocks that unpack to the
// same files, less those below folders whose names begin with '.', which packing leaves out.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "FolderPack.h"
#include "FuzzCheck.h"
#include "MemoryFolderTree.h"
#include "StringHelpers.h"
#include "ZlibBlock.h"

namespace {

constexpr size_t kMaxPath = 240;

bool BelowADotFolder(const std::string& path)
{
    for (size_t start = 0;;) {
        const size_t slash = MemoryFolderTree::FirstSeparator(path.substr(start));
        if (slash == std::string::npos)
            return false;
        if (path[start] == '.')
            return true;
        start += slash + 1;
    }
}

// No two files whose paths differ only in letter case, and no file where another file needs
// a folder.
bool WindowsCanHold(const MemoryFolderTree& tree)
{
    std::set<std::string> files, folders;
    for (const auto& file : tree.files) {
        const std::string path = StrLowerAscii(file.first);
        if (!files.insert(path).second)
            return false;
        for (size_t start = 0;;) {
            const size_t slash = MemoryFolderTree::FirstSeparator(path.substr(start));
            if (slash == std::string::npos)
                break;
            folders.insert(path.substr(0, start + slash));
            start += slash + 1;
        }
    }
    for (const std::string& folder : folders)
        if (files.count(folder))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    MemoryFolderTree tree;
    if (!UnpackFolderTree(data, DWORD(size), kMaxPath, ZlibUncompress, tree))
        return 0;
    FUZZ_CHECK(WindowsCanHold(tree));
    MemoryFolderTree expected;
    for (const auto& file : tree.files)
        if (!BelowADotFolder(file.first))
            expected.files.insert(file);
    for (int level : {kNoCompressionLevel, 6}) {
        DWORD packedSize = 0;
        BYTE* block = PackFolderTree(tree, &packedSize, level, FALSE, ZlibCompress);
        FUZZ_CHECK(block != nullptr);
        MemoryFolderTree back;
        FUZZ_CHECK(UnpackFolderTree(block, packedSize, kMaxPath, ZlibUncompress, back));
        FUZZ_CHECK(back.files == expected.files);
        std::free(block);
    }
    return 0;
}
