// CPackFile: opens, lists, reads and writes KOS resource packages (PackFormat.h): named
// entries, each optionally compressed and with an optional extra block. No lock: one object
// is used by one thread at a time. Rests on CFileHandle and the compression binding.
//
// Every buffer handed out (entry data, extra blocks, PackEntryInfo records) is a heap block
// that the caller releases with free().
#pragma once
#include <deque>
#include <string>

#include "FileHandle.h"
#include "PackFormat.h"

struct PackEntryInfo {
    char name[260];
    DWORD storedSize;
    DWORD compressed;
    DWORD extraSize;
};

struct PackIndexNode {
    std::string name;
    DWORD offset;  // of the entry header
    BYTE state;
    size_t ordinal;  // place in the index, which steps a position on
};
typedef PackIndexNode* PackPosition;

class CPackFile {
public:
    CPackFile();
    ~CPackFile();
    CPackFile(const CPackFile&) = delete;
    CPackFile& operator=(const CPackFile&) = delete;

    // writable TRUE: opens for changes, repairs a damaged tail, creates a missing package
    // and takes a leftover path + ".bak" as the package. writable FALSE never writes: a
    // missing package fails (a leftover ".bak" is opened read-only in its place) and a
    // damaged tail is left as it is. Old (version 1) packages always open read-only.
    BOOL Open(const char* path, BOOL writable);
    void Close();
    BOOL IsOpen() const { return file.IsOpen(); }
    BOOL IsReadOnly() const { return readOnly; }

    // The first live entry of that name (letter case ignored). extra and extraSize are
    // optional as a pair; without an extra block they receive NULL and 0.
    BOOL ReadEntry(const char* name, BYTE** data, DWORD* size, BYTE** extra, DWORD* extraSize);
    BOOL FindEntry(const char* name) const;
    int GetEntryCount() const;  // -1 when closed
    PackPosition GetFirstEntryPosition();
    // The next entry that is not deleted, as a new record; NULL at the end and when its
    // header cannot be read (the position has moved on then).
    PackEntryInfo* GetNextEntry(PackPosition* position);

    const char* GetTitle() const { return header.title; }
    // FALSE when read-only or closed.
    int SetTitle(const char* title);
    BOOL IsOldVersion() const { return header.version < kPackVersion; }

    // replaceMode 0 refuses an existing name; 1 to 3 replace the entry (the old one is marked
    // deleted only once the new one is written whole, so a failure keeps it); other modes
    // append a second entry of the name. Names longer than kPackMaxNameLength are refused.
    // compress: store the compressed form when it is smaller.
    BOOL AddEntry(const char* name, const void* data, DWORD size, int replaceMode, const void* extra, DWORD extraSize,
                  BOOL compress);
    BOOL AddFile(const char* name, const char* dataPath, int replaceMode, const char* extraPath, BOOL compress);
    // mode 1, 2 or 3 marks the first entry of that name deleted; its bytes stay until Compact.
    BOOL DeleteEntry(const char* name, int mode);
    // Rewrite without deleted entries, or an old package as version 257, into path + ".bak"
    // and then put that in place of the package; the object ends reopened writable. A
    // crash at any moment leaves a package that Open can use.
    BOOL Compact();
    BOOL Upgrade();

private:
    BOOL OpenFile(BOOL writable);
    BOOL ReadHeader();
    BOOL ScanIndex();
    BOOL WriteHeader(CFileHandle* target);
    // The package's reads and writes of whole blocks. offset kAtPosition: where the handle
    // stands. ReadBlock gives a new malloc block of size bytes (size 0: the whole file from
    // offset 0), NULL when they cannot all be read; WriteBlock is TRUE when all were written.
    static constexpr long long kAtPosition = -1;
    static BYTE* ReadBlock(const CFileHandle& handle, DWORD size, long long offset);
    static BOOL WriteBlock(CFileHandle& handle, const void* data, DWORD size, long long offset);
    BOOL SetMark(BYTE value);
    BOOL AppendEntry(const PackEntryHeader& entry, const void* data, const void* extra);
    BOOL DeleteReplaced(const char* name);
    BOOL RebuildTo(const std::string& target);
    BOOL ReplaceWithRebuilt(const std::string& rebuilt);
    const PackIndexNode* FindNode(const char* name, bool liveOnly) const;
    PackPosition NextNode(const PackIndexNode* node);
    void ResetHeader();

    BYTE mark;
    CFileHandle file;
    std::string path;
    PackHeader header;
    std::deque<PackIndexNode> index;  // a deque: appending keeps positions valid
    BOOL readOnly;
    BOOL openedWritable;
};
