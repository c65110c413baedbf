// CPackFile over CFileHandle: the header and index scan, entry reading and writing, and the
// rebuilds that go through path + ".bak".
#include "PackFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FileHelpers.h"
#include "KOCompress.h"
#include "StringHelpers.h"

namespace {

const char kDefaultTitle[] = "未命名";  // six bytes of the ANSI code page
static_assert(sizeof kDefaultTitle == 7, "the default title is compiled to GBK");
const char kBackupSuffix[] = ".bak";
constexpr DWORD kCopyChunk = 64 * 1024;
constexpr long long kEntryHeaderSize = sizeof(PackEntryHeader);

// The current local time as an OLE automation date (days since 30 December 1899).
double OleDateNow()
{
    SYSTEMTIME local;
    GetLocalTime(&local);
    FILETIME asFileTime;
    SystemTimeToFileTime(&local, &asFileTime);
    const unsigned long long ticks = (unsigned long long)asFileTime.dwHighDateTime << 32 | asFileTime.dwLowDateTime;
    constexpr double kTicksPerDay = 864000000000.0;
    constexpr double kDaysFrom1601To1899 = 109205.0;
    return double(ticks) / kTicksPerDay - kDaysFrom1601To1899;
}

BOOL CopyBytes(const CFileHandle& from, long long fromOffset, CFileHandle& to, long long toOffset, long long count)
{
    std::vector<BYTE> chunk(size_t(count < kCopyChunk ? count : kCopyChunk));
    while (count > 0) {
        const DWORD n = DWORD(count < kCopyChunk ? count : kCopyChunk);
        if (!from.ReadAt(fromOffset, chunk.data(), n) || !to.WriteAt(toOffset, chunk.data(), n))
            return FALSE;
        fromOffset += n;
        toOffset += n;
        count -= n;
    }
    return TRUE;
}

}  // namespace

BYTE* CPackFile::ReadBlock(const CFileHandle& handle, DWORD size, long long offset)
{
    if (size == 0) {
        const long long length = handle.Length();
        if (length < 0 || length > kPackMaxFileLength)
            return nullptr;
        size = DWORD(length);
        offset = 0;
    } else if (offset == kAtPosition) {
        offset = handle.Position();
    }
    // A declared size is checked against the file before it is allocated.
    const long long length = handle.Length();
    if (offset < 0 || length < 0 || offset + size > length)
        return nullptr;
    BYTE* block = static_cast<BYTE*>(std::malloc(size ? size : 1));
    if (block && !handle.ReadAt(offset, block, size)) {
        std::free(block);
        return nullptr;
    }
    return block;
}

BOOL CPackFile::WriteBlock(CFileHandle& handle, const void* data, DWORD size, long long offset)
{
    if (offset == kAtPosition)
        offset = handle.Position();
    return offset >= 0 && handle.WriteAt(offset, data, size);
}

CPackFile::CPackFile() : mark(0), readOnly(TRUE), openedWritable(FALSE) { ResetHeader(); }

CPackFile::~CPackFile() { Close(); }

void CPackFile::ResetHeader()
{
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.magic, "KOS", 4);
    std::memcpy(header.title, kDefaultTitle, sizeof kDefaultTitle);
    header.version = kPackVersion;
    header.date = 0;
}

void CPackFile::Close()
{
    file.Close();
    index.clear();
    path.clear();
    ResetHeader();
    readOnly = TRUE;
    openedWritable = FALSE;
    mark = 0;
}

BOOL CPackFile::Open(const char* packagePath, BOOL writable)
{
    Close();
    if (!packagePath)
        return FALSE;
    path = packagePath;
    if (OpenFile(writable) && ReadHeader())
        return TRUE;
    // The path is kept; the rest of the object is closed.
    const std::string kept = path;
    Close();
    path = kept;
    return FALSE;
}

BOOL CPackFile::OpenFile(BOOL writable)
{
    openedWritable = writable;
    readOnly = !writable;
    if (file.Open(path.c_str(), writable ? CFileHandle::Mode::kReadWrite : CFileHandle::Mode::kRead))
        return TRUE;
    // A package that exists but cannot be opened (shared, protected) is never replaced.
    if (PathExists(path.c_str()))
        return FALSE;
    const std::string backup = path + kBackupSuffix;
    if (PathExists(backup.c_str())) {
        // What an interrupted rebuild left: the package under its temporary name.
        if (!writable)
            return file.Open(backup.c_str(), CFileHandle::Mode::kRead);
        return MoveFileA(backup.c_str(), path.c_str()) && file.Open(path.c_str(), CFileHandle::Mode::kReadWrite);
    }
    return writable && file.Open(path.c_str(), CFileHandle::Mode::kCreateNew);
}

BOOL CPackFile::ReadHeader()
{
    const long long length = file.Length();
    if (length < 0)
        return FALSE;
    if (length == 0) {
        // A new package: its header makes it one. A read-only open writes nothing.
        header.date = OleDateNow();
        return WriteHeader(nullptr);
    }
    if (!file.ReadAt(0, &header, kPackOldHeaderSize) || std::memcmp(header.magic, "KOS", 4) != 0)
        return FALSE;
    header.title[sizeof header.title - 1] = '\0';
    if (header.version == kPackOldVersion) {
        header.date = OleDateNow();
        readOnly = TRUE;
    } else if (header.version == kPackVersion) {
        if (!file.ReadAt(kPackOldHeaderSize, &header.date, sizeof header.date))
            return FALSE;
    } else {
        return FALSE;
    }
    const DWORD markOffset = PackMarkOffset(header.version);
    if (length <= markOffset)
        return TRUE;  // never changed since it was made: no mark, no entries
    if (!file.ReadAt(markOffset, &mark, 1))
        return FALSE;
    return ScanIndex();
}

BOOL CPackFile::ScanIndex()
{
    const long long length = file.Length();
    if (length < 0)
        return FALSE;
    long long at = PackFirstEntryOffset(header.version);
    PackEntryHeader entry;
    while (at < length && file.ReadAt(at, &entry, sizeof entry)) {
        const PackEntrySpan span = MeasurePackEntry(entry, at, length);
        if (!span.ok || at > kPackMaxFileLength)
            break;
        index.push_back(
            PackIndexNode{std::string(entry.name, PackNameLength(entry)), DWORD(at), entry.state, index.size()});
        at += span.total;
    }
    // Cut what an interrupted change left behind: a partial header, a header of no size, an
    // entry running past the end, and everything after it.
    if (!readOnly && at < length)
        return file.Truncate(at);
    return TRUE;
}

BOOL CPackFile::WriteHeader(CFileHandle* target)
{
    if (!target) {
        if (readOnly)
            return FALSE;
        target = &file;
    }
    return WriteBlock(*target, &header, sizeof header, 0);
}

BOOL CPackFile::SetMark(BYTE value)
{
    mark = value;
    return WriteBlock(file, &mark, 1, kPackHeaderSize);
}

const PackIndexNode* CPackFile::FindNode(const char* name, bool liveOnly) const
{
    if (!name)
        return nullptr;
    for (const PackIndexNode& node : index) {
        const bool eligible = liveOnly ? node.state == kPackEntryLive : node.state != kPackEntryDeleted;
        if (eligible && StrEqualNoCase(node.name.c_str(), name))
            return &node;
    }
    return nullptr;
}

PackPosition CPackFile::NextNode(const PackIndexNode* node)
{
    const size_t next = node->ordinal + 1;
    return next < index.size() ? &index[next] : nullptr;
}

BOOL CPackFile::ReadEntry(const char* name, BYTE** data, DWORD* size, BYTE** extra, DWORD* extraSize)
{
    if (!data || !name || !size)
        return FALSE;
    const PackIndexNode* node = FindNode(name, true);
    if (!node)
        return FALSE;
    PackEntryHeader entry;
    if (!file.ReadAt(node->offset, &entry, sizeof entry))
        return FALSE;
    const PackEntrySpan span = MeasurePackEntry(entry, node->offset, file.Length());
    if (!span.ok)
        return FALSE;
    const long long dataOffset = node->offset + kEntryHeaderSize;
    BYTE* stored = ReadBlock(file, entry.storedSize, dataOffset);
    if (!stored)
        return FALSE;
    if (entry.compressed) {
        int restoredSize = int(entry.storedSize);
        BYTE* restored = UncompressBuffer(stored, &restoredSize);
        std::free(stored);
        if (!restored)
            return FALSE;
        *data = restored;
        *size = DWORD(restoredSize);
    } else {
        *data = stored;
        *size = entry.storedSize;
    }
    if (extra && extraSize) {
        *extra = span.extraSize > 0 ? ReadBlock(file, DWORD(span.extraSize), dataOffset + entry.storedSize) : nullptr;
        *extraSize = *extra ? DWORD(span.extraSize) : 0;
    }
    return TRUE;
}

BOOL CPackFile::FindEntry(const char* name) const { return FindNode(name, true) != nullptr; }

int CPackFile::GetEntryCount() const
{
    if (!IsOpen())
        return -1;
    int count = 0;
    for (const PackIndexNode& node : index) count += node.state != kPackEntryDeleted;
    return count;
}

PackPosition CPackFile::GetFirstEntryPosition() { return index.empty() ? nullptr : &index.front(); }

PackEntryInfo* CPackFile::GetNextEntry(PackPosition* position)
{
    if (!position)
        return nullptr;
    PackIndexNode* node = *position;
    while (node && node->state == kPackEntryDeleted) node = NextNode(node);
    if (!node) {
        *position = nullptr;
        return nullptr;
    }
    *position = NextNode(node);
    PackEntryHeader entry;
    if (!file.ReadAt(node->offset, &entry, sizeof entry))
        return nullptr;
    PackEntryInfo* info = static_cast<PackEntryInfo*>(std::malloc(sizeof(PackEntryInfo)));
    if (!info)
        return nullptr;
    const size_t length = node->name.size() < sizeof info->name ? node->name.size() : sizeof info->name - 1;
    std::memcpy(info->name, node->name.c_str(), length);
    info->name[length] = '\0';
    info->storedSize = entry.storedSize;
    info->compressed = entry.compressed;
    info->extraSize = entry.extraSize;
    return info;
}

int CPackFile::SetTitle(const char* title)
{
    if (!IsOpen() || readOnly || !title)
        return FALSE;
    std::memset(header.title, 0, sizeof header.title);
    const size_t length = std::strlen(title);
    std::memcpy(header.title, title, length < kPackTitleStored ? length : kPackTitleStored);
    return WriteBlock(file, header.title, sizeof header.title, offsetof(PackHeader, title));
}

BOOL CPackFile::AddEntry(const char* name, const void* data, DWORD size, int replaceMode, const void* extra,
                         DWORD extraSize, BOOL compress)
{
    if (!IsOpen() || readOnly || !data || !name || size == 0 || std::strlen(name) > kPackMaxNameLength)
        return FALSE;
    if (replaceMode == 0 && FindEntry(name))
        return FALSE;
    // The entry a replacing mode takes the place of. It stays live until the new one is whole,
    // and lookups find it first until then, so a failed write leaves the package as it was.
    const bool replacing = replaceMode >= 1 && replaceMode <= 3 && FindNode(name, false);

    const void* stored = data;
    DWORD storedSize = size;
    DWORD flag = 0;
    BYTE* packed = nullptr;
    if (compress && size <= 0x7FFFFFFF) {
        int packedSize = int(size);
        packed = CompressBuffer(data, &packedSize, -1, 0);
        if (packed && DWORD(packedSize) < size) {
            stored = packed;
            storedSize = DWORD(packedSize);
            flag = DWORD(compress);
        }
    }
    const DWORD extraStored = (extra && extraSize > 0) ? extraSize : 0;
    PackEntryHeader entry = {};
    entry.state = kPackEntryLive;
    std::memcpy(entry.name, name, std::strlen(name));
    entry.storedSize = storedSize;
    entry.compressed = flag;
    entry.extraSize = extraStored;

    // The mark first: in a package that was never changed it is the byte the entry follows.
    BOOL written = SetMark(1) && AppendEntry(entry, stored, extra);
    if (written && replacing)
        written = DeleteReplaced(name);
    written = SetMark(0) && written;
    std::free(packed);
    return written;
}

// Marks the first entry of that name deleted after a replacing AddEntry wrote its successor;
// when the mark cannot be written the successor is cut away again, leaving the old entry.
BOOL CPackFile::DeleteReplaced(const char* name)
{
    PackIndexNode* old = const_cast<PackIndexNode*>(FindNode(name, false));
    const BYTE deleted = kPackEntryDeleted;
    if (old && old != &index.back() && WriteBlock(file, &deleted, 1, old->offset)) {
        old->state = kPackEntryDeleted;
        return TRUE;
    }
    const DWORD successor = index.back().offset;
    index.pop_back();
    file.Truncate(successor);
    return FALSE;
}

BOOL CPackFile::AppendEntry(const PackEntryHeader& entry, const void* data, const void* extra)
{
    const long long end = file.Length();
    const long long dataAt = end + kEntryHeaderSize;
    const long long entryEnd = dataAt + entry.storedSize + entry.extraSize;
    if (end < 0 || entryEnd > kPackMaxFileLength || entry.storedSize > 0x7FFFFFFF)
        return FALSE;
    index.push_back(PackIndexNode{entry.name, DWORD(end), kPackEntryLive, index.size()});
    if (WriteBlock(file, &entry, sizeof entry, end) && WriteBlock(file, data, entry.storedSize, dataAt) &&
        (!entry.extraSize || WriteBlock(file, extra, entry.extraSize, dataAt + entry.storedSize)) &&
        file.Truncate(entryEnd))
        return TRUE;
    // Leave no half entry behind for the index to describe.
    index.pop_back();
    file.Truncate(end);
    return FALSE;
}

BOOL CPackFile::AddFile(const char* name, const char* dataPath, int replaceMode, const char* extraPath, BOOL compress)
{
    if (readOnly || !name || !dataPath)
        return FALSE;
    std::vector<BYTE> data, extra;
    if (!ReadFileBytes(dataPath, &data) || data.empty())
        return FALSE;
    if (extraPath && ReadFileBytes(extraPath, &extra) && extra.empty())
        return FALSE;
    return AddEntry(name, data.data(), DWORD(data.size()), replaceMode, extra.empty() ? nullptr : extra.data(),
                    DWORD(extra.size()), compress);
}

BOOL CPackFile::DeleteEntry(const char* name, int mode)
{
    if (!IsOpen() || readOnly || mode < 1 || mode > 3)
        return FALSE;
    PackIndexNode* node = const_cast<PackIndexNode*>(FindNode(name, false));
    if (!node || !SetMark(1))
        return FALSE;
    const BYTE deleted = kPackEntryDeleted;
    const BOOL written = WriteBlock(file, &deleted, 1, node->offset);
    if (written)
        node->state = kPackEntryDeleted;
    return SetMark(0) && written;
}

BOOL CPackFile::RebuildTo(const std::string& target)
{
    if (!IsOpen() || target.empty())
        return FALSE;
    // The package already is that file; rebuilding onto it would destroy what it copies.
    if (StrEqualNoCase(target.c_str(), path.c_str()))
        return TRUE;
    CFileHandle out;
    if (!out.Open(target.c_str(), CFileHandle::Mode::kCreateAlways))
        return FALSE;
    PackHeader rebuilt = header;
    rebuilt.version = kPackVersion;
    rebuilt.date = OleDateNow();
    const BYTE writing = 1, done = 0;
    if (!WriteBlock(out, &rebuilt, sizeof rebuilt, 0) || !WriteBlock(out, &writing, 1, kPackHeaderSize))
        return FALSE;

    const long long length = file.Length();
    long long from = PackFirstEntryOffset(header.version);
    long long to = PackFirstEntryOffset(kPackVersion);
    PackEntryHeader entry;
    while (from < length && file.ReadAt(from, &entry, sizeof entry)) {
        const PackEntrySpan span = MeasurePackEntry(entry, from, length);
        if (!span.ok)
            break;
        if (entry.state != kPackEntryDeleted) {
            if (to + span.total > kPackMaxFileLength || !CopyBytes(file, from, out, to, span.total))
                return FALSE;
            to += span.total;
        }
        from += span.total;
    }
    return WriteBlock(out, &done, 1, kPackHeaderSize) && out.Flush();
}

// Puts the rebuilt file in place of the package in one rename and reopens the package.
BOOL CPackFile::ReplaceWithRebuilt(const std::string& rebuilt)
{
    const std::string packagePath = path;
    Close();
    const BOOL replaced =
        MoveFileExA(rebuilt.c_str(), packagePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced && PathExists(packagePath.c_str()))
        DeleteFileA(rebuilt.c_str());
    const BOOL reopened = Open(packagePath.c_str(), TRUE);
    return replaced && reopened;
}

BOOL CPackFile::Compact()
{
    if (!IsOpen() || readOnly)
        return FALSE;
    bool anyDeleted = false;
    for (const PackIndexNode& node : index) anyDeleted = anyDeleted || node.state == kPackEntryDeleted;
    if (!anyDeleted)
        return FALSE;
    // The temporary is the name Open recovers from, so a crash at any step leaves a package.
    const std::string rebuilt = path + kBackupSuffix;
    if (!RebuildTo(rebuilt)) {
        DeleteFileA(rebuilt.c_str());
        return FALSE;
    }
    return ReplaceWithRebuilt(rebuilt);
}

BOOL CPackFile::Upgrade()
{
    if (!IsOpen())
        return FALSE;
    if (!IsOldVersion())
        return TRUE;
    // An old package opens read-only by its format; only a caller who opened it for writing
    // may have it rewritten.
    if (!openedWritable)
        return FALSE;
    const std::string rebuilt = path + kBackupSuffix;
    if (!RebuildTo(rebuilt)) {
        DeleteFileA(rebuilt.c_str());
        return FALSE;
    }
    const std::string oldIndex = path + ".idx";
    if (PathExists(oldIndex.c_str()) && !DeleteFileA(oldIndex.c_str())) {
        const std::string packagePath = path;
        return Open(packagePath.c_str(), TRUE);
    }
    return ReplaceWithRebuilt(rebuilt);
}
