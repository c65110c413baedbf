// The folder pack's stream writer and its bounded reader.
#include "FolderPack.h"

#include "ByteOrder.h"
#include "StringHelpers.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace {

std::string Child(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "\\" + name;
}

// Appends one level of the tree (or, measuring, only counts its bytes into *length).
bool PackFolderWalk(FolderTreeSource& tree, const std::string& folder, bool measure, std::vector<BYTE>* out,
                    unsigned long long* length)
{
    std::vector<FolderTreeSource::Entry> entries;
    if (!tree.List(folder, &entries))
        return false;
    for (const FolderTreeSource::Entry& entry : entries) {
        if (entry.folder && entry.name[0] == '.')
            continue;
        const std::string path = Child(folder, entry.name);
        *length += 1 + entry.name.size() + 1;
        if (!measure) {
            out->push_back(entry.folder ? kPackFolder : kPackFile);
            out->insert(out->end(), entry.name.begin(), entry.name.end());
            out->push_back(0);
        }
        if (entry.folder) {
            if (!PackFolderWalk(tree, path, measure, out, length))
                return false;
            continue;
        }
        if (measure) {
            *length += 4 + tree.FileSize(path);
            continue;
        }
        std::vector<BYTE> bytes;
        if (!tree.ReadFile(path, &bytes) || bytes.size() > 0xFFFFFFFFu)
            bytes.clear();
        BYTE field[4];
        StoreU32(field, uint32_t(bytes.size()));
        out->insert(out->end(), field, field + 4);
        out->insert(out->end(), bytes.begin(), bytes.end());
        *length += 4 + bytes.size();
    }
    *length += 1;
    if (!measure)
        out->push_back(kPackEnd);
    return true;
}

// A bounded cursor over the stream: reads past the end fail, and stay failed.
struct Cursor {
    const BYTE* at;
    const BYTE* end;
    bool ok = true;

    int Byte()
    {
        if (at >= end) {
            ok = false;
            return -1;
        }
        return *at++;
    }
    bool Name(std::string* name)
    {
        const BYTE* zero = static_cast<const BYTE*>(std::memchr(at, 0, size_t(end - at)));
        if (!zero)
            return ok = false;
        name->assign(reinterpret_cast<const char*>(at), size_t(zero - at));
        at = zero + 1;
        return true;
    }
};

// One name Windows can create below a folder: not empty, not "." or "..", no separator and no
// byte Windows refuses in names. The second byte of a double-byte character (GBK leads with
// 0x81..0xFE) is no separator, even when it is 0x5C; a name never ends in a lead byte.
bool IsSingleComponent(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const BYTE c = BYTE(name[i]);
        if (c >= 0x81 && c <= 0xFE) {
            // A lone lead byte at the end would take the '\\' behind it as its second byte.
            if (i + 1 == name.size())
                return false;
            ++i;
            continue;
        }
        if (c < 0x20 || std::strchr("\\/:*?\"<>|", c))
            return false;
    }
    return true;
}

// Reads the levels of a stream into files. A later file of a path already read replaces the
// earlier one's bytes, as writing both in turn would; a path that is a file and also the folder
// of another file is refused, as no folder can hold both.
struct StreamReader {
    Cursor cursor;
    size_t maxPath;
    std::vector<PackedFile>* files;
    std::map<std::string, size_t> fileIndex;  // folded path -> its place in files
    std::vector<std::string> openFolders;     // folded paths of the levels being read
    std::set<std::string> foldersWithFiles;   // folded

    void AddFile(const std::string& path, const BYTE* data, DWORD size)
    {
        // A level's ancestors are marked with it, so one look at the innermost suffices.
        if (!openFolders.empty() && !foldersWithFiles.count(openFolders.back()))
            foldersWithFiles.insert(openFolders.begin(), openFolders.end());
        const auto [place, added] = fileIndex.emplace(StrLowerAscii(path), files->size());
        if (added) {
            files->push_back({path, data, size});
            return;
        }
        PackedFile& earlier = (*files)[place->second];
        earlier.data = data;
        earlier.size = size;
    }

    bool FileAlsoAFolder() const
    {
        for (const std::string& folder : foldersWithFiles)
            if (fileIndex.count(folder))
                return true;
        return false;
    }

    // One level, up to and with its end byte.
    bool UnpackFolderWalk(const std::string& folder)
    {
        for (;;) {
            const int kind = cursor.Byte();
            if (kind == kPackEnd)
                return true;
            if (kind != kPackFile && kind != kPackFolder)
                return false;
            std::string name;
            if (!cursor.Name(&name) || !IsSingleComponent(name))
                return false;
            const std::string path = Child(folder, name);
            if (path.size() > maxPath)
                return false;
            if (kind == kPackFolder) {
                openFolders.push_back(StrLowerAscii(path));
                const bool read = UnpackFolderWalk(path);
                openFolders.pop_back();
                if (!read)
                    return false;
                continue;
            }
            if (cursor.end - cursor.at < 4)
                return false;
            const DWORD length = LoadU32(cursor.at);
            cursor.at += 4;
            if (length > size_t(cursor.end - cursor.at))
                return false;
            AddFile(path, cursor.at, length);
            cursor.at += length;
        }
    }
};

}  // namespace

BYTE* PackFolderTree(FolderTreeSource& tree, DWORD* size, int level, BOOL sizeOnly, BlockCompressFn compress)
{
    *size = 0;
    unsigned long long length = 1;  // the tag
    std::vector<BYTE> block;
    if (sizeOnly) {
        if (!PackFolderWalk(tree, "", true, &block, &length) || length > 0x7FFFFFFF)
            return nullptr;
        *size = DWORD(length);
        return nullptr;
    }
    block.push_back(kPackPlainTag);
    if (!PackFolderWalk(tree, "", false, &block, &length) || block.size() > 0x7FFFFFFF)
        return nullptr;
    if (level != kNoCompressionLevel && compress) {
        int compressedSize = int(block.size() - 1);
        if (BYTE* compressed = MakeCompressedBlock(block.data() + 1, &compressedSize, level, 1, compress)) {
            compressed[0] = BYTE(level);
            *size = DWORD(compressedSize) + 1;
            return compressed;
        }
    }
    BYTE* plain = static_cast<BYTE*>(malloc(block.size()));
    if (!plain)
        return nullptr;
    std::memcpy(plain, block.data(), block.size());
    *size = DWORD(block.size());
    return plain;
}

bool ReadPackStream(const BYTE* stream, size_t size, size_t maxPath, std::vector<PackedFile>* files)
{
    files->clear();
    StreamReader reader{{stream, stream + size}, maxPath, files, {}, {}, {}};
    // What follows the outermost end byte is not part of the tree.
    if (!reader.UnpackFolderWalk("") || !reader.cursor.ok || reader.FileAlsoAFolder()) {
        files->clear();
        return false;
    }
    return true;
}

BOOL UnpackFolderTree(const BYTE* block, DWORD size, size_t maxPath, BlockUncompressFn uncompress, FolderTreeSink& sink)
{
    if (!block || size < 2)
        return FALSE;
    const BYTE* stream = block + 1;
    size_t streamSize = size - 1;
    BYTE* restored = nullptr;
    if (block[0] != kPackPlainTag) {
        int restoredSize = int(size - 1);
        if (size - 1 > 0x7FFFFFFF || !uncompress ||
            !(restored = RestoreCompressedBlock(block + 1, &restoredSize, uncompress)))
            return FALSE;
        stream = restored;
        streamSize = size_t(restoredSize);
    }
    std::vector<PackedFile> files;
    BOOL written = ReadPackStream(stream, streamSize, maxPath, &files);
    for (size_t i = 0; written && i < files.size(); ++i)
        written = sink.WriteFile(files[i].path, files[i].data, files[i].size);
    free(restored);
    return written;
}
