// Writes the seed corpus of folder_pack_fuzz: packs of small trees in memory, plain and over
// zlib, with nested folders, empty files and GBK names, and one block with a repeated name.
#include <cstdlib>
#include <string>

#include "FolderPack.h"
#include "MemoryFolderTree.h"
#include "SeedWriter.h"
#include "ZlibBlock.h"

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return 2;
    MemoryFolderTree trees[3];
    trees[1].AddFile("a.txt", "text");
    trees[1].AddFile("empty", "");
    trees[2].AddFile("maps\\1.map", std::string(400, 'm'));
    trees[2].AddFile("maps\\deep\\2.map", "two");
    trees[2].AddFile("\xB5\xD8\xCD\xBC\\\x81\x5C.txt", "GBK");
    trees[2].AddFile("readme", "r");
    int index = 0;
    for (MemoryFolderTree& tree : trees) {
        for (int level : {kNoCompressionLevel, 6}) {
            DWORD size = 0;
            BYTE* block = PackFolderTree(tree, &size, level, FALSE, ZlibCompress);
            if (!block)
                return 1;
            seeds.Write("pack-" + std::to_string(index++), block, size);
            std::free(block);
        }
    }
    // A plain block written by hand, one record a line: a name that comes again in another case
    // (the later file wins) inside a folder that comes twice, and bytes behind the outermost end byte.
    // clang-format off
    const BYTE repeated[] = {kPackPlainTag, kPackFolder, 'd', 0,   kPackFile, 'a', 0, 1, 0, 0, 0, 'x', kPackEnd,
                             kPackFolder,   'D',         0,   kPackFile,    'A', 0, 2, 0, 0, 0, 'y', 'z', kPackEnd,
                             kPackEnd,      kPackFile,   'b', 0};
    // clang-format on
    seeds.Write("repeated-name-and-tail", repeated, sizeof repeated);
    return seeds.Result();
}
