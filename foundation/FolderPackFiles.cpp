// The folder pack over Win32 folders: the listing of FileHelpers, whole-file reads, the safe
// replace, and KOCompress.dll's compressor.
#include "FolderPack.h"

#include "FileHelpers.h"
#include "FileReplace.h"
#include "KOCompress.h"

#include <cstring>

namespace {

std::string Join(const std::string& root, const std::string& path) { return path.empty() ? root : root + "\\" + path; }

// The position of the last '\\' of a path below the root (0 for none), by characters: the
// second byte of a double-byte character is no separator.
size_t LastSeparator(const std::string& path)
{
    size_t last = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\')
            last = i;
        else if (IsDBCSLeadByte(BYTE(path[i])))
            ++i;
    }
    return last;
}

bool CollectEntry(const WIN32_FIND_DATAA& found, void* user)
{
    auto* entries = static_cast<std::vector<FolderTreeSource::Entry>*>(user);
    entries->push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    return true;
}

class FolderFiles : public FolderTreeSource, public FolderTreeSink {
public:
    explicit FolderFiles(const char* root) : root(root) {}

    bool List(const std::string& path, std::vector<Entry>* entries) override
    {
        const std::string pattern = Join(root, path) + "\\*.*";
        if (pattern.size() >= MAX_PATH)
            return false;
        // A folder that cannot be listed has no entries; only the packed folder must list.
        return ListFolder(pattern.c_str(), CollectEntry, entries) != ListOutcome::kNotStarted || !path.empty();
    }
    DWORD FileSize(const std::string& path) override { return GetFileSizeByName(Join(root, path).c_str()); }
    bool ReadFile(const std::string& path, std::vector<BYTE>* bytes) override
    {
        return ReadFileBytes(Join(root, path).c_str(), bytes);
    }
    bool WriteFile(const std::string& path, const BYTE* data, DWORD size) override
    {
        const std::string full = Join(root, path);
        if (full.size() >= MAX_PATH)
            return false;
        const std::string parent = Join(root, path.substr(0, LastSeparator(path)));
        return CreateDirectoryChain(parent.c_str()) && WriteFileReplacing(full.c_str(), data, size);
    }

private:
    std::string root;
};

}  // namespace

BYTE* PackFolder(const char* folder, DWORD* size, int level, BOOL sizeOnly)
{
    *size = 0;
    if (!IsDirectory(folder))
        return nullptr;
    FolderFiles tree(folder);
    return PackFolderTree(tree, size, level, sizeOnly, LoadCompressDll() ? ZipCompress : nullptr);
}

BOOL UnpackFolder(const char* folder, const BYTE* block, DWORD size)
{
    if (!folder || std::strlen(folder) + 2 >= MAX_PATH)
        return FALSE;
    FolderFiles tree(folder);
    return UnpackFolderTree(block, size, MAX_PATH - 2 - std::strlen(folder),
                            LoadCompressDll() ? ZipUncompress : nullptr, tree);
}
