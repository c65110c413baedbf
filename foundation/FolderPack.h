// The folder pack: a folder tree with its files' names and contents (no dates, no attributes)
// as one block, optionally compressed. Portable core: the tree is read and written through
// the interfaces below (Win32 folders in FolderPackFiles.cpp, memory in the tests and the
// fuzz target), the compressor comes in as functions (CompressedBlock.h).
//
// Block: byte 0 is the tag; 0xFE: the tree stream follows as it is; any other value (the low
// byte of the compression level): the compressed block form (u32 restored length, then the
// compressed stream) of the tree stream follows.
// Tree stream, one folder level: its entries in listing order, then the end byte 2.
//   file:   1, name, 0, u32 length (little-endian), length bytes of content
//   folder: 0, name, 0, then that folder's own level
// The packed folder is the outermost level; its own name is not stored. A name is one path
// component of the ANSI code page.
#pragma once
#include "CompressedBlock.h"
#include "KOBaseTypes.h"

#include <string>
#include <vector>

constexpr BYTE kPackPlainTag = 0xFE;
constexpr BYTE kPackFolder = 0, kPackFile = 1, kPackEnd = 2;

// Paths below the packed folder are its components joined by '\\' ("" for the folder itself).
class FolderTreeSource {
public:
    struct Entry {
        std::string name;
        bool folder;
    };
    virtual ~FolderTreeSource() = default;
    // The entries of one folder in listing order; false when it cannot be listed.
    virtual bool List(const std::string& path, std::vector<Entry>* entries) = 0;
    // The file's length, 0 when it cannot be had.
    virtual DWORD FileSize(const std::string& path) = 0;
    // The file's bytes; a file that cannot be read is packed empty.
    virtual bool ReadFile(const std::string& path, std::vector<BYTE>* bytes) = 0;
};

class FolderTreeSink {
public:
    virtual ~FolderTreeSink() = default;
    // Writes a file whole, creating the folders above it; false when it could not be written.
    virtual bool WriteFile(const std::string& path, const BYTE* data, DWORD size) = 0;
};

// The tree as a new malloc block (the caller frees it) and its length in *size. Folders whose
// names begin with '.' are left out. level kNoCompressionLevel (-2) keeps the stream plain;
// any other level compresses it through compress (plain when that gives nothing: a stream
// of 100 bytes or less, or no compressor). With sizeOnly, *size receives the plain block's
// length and the result is NULL. NULL and *size 0 when the tree cannot be listed.
BYTE* PackFolderTree(FolderTreeSource& tree, DWORD* size, int level, BOOL sizeOnly, BlockCompressFn compress);

// One file of a checked stream: its path below the packed folder and its bytes in the stream.
struct PackedFile {
    std::string path;
    const BYTE* data;
    DWORD size;
};
// Reads a tree stream up to its outermost end byte into its files (what follows that byte is
// ignored), refusing (false, files empty) a stream that ends early, holds a length past its
// end, an unknown entry byte, a name that is empty, unterminated, not a single component ('\\',
// '/' or ':' in it, or "." or ".."), a path longer than maxPath bytes, or a path that is a file
// and also the folder of another file. A file whose path comes again takes the later bytes, in
// the place and under the name of the first (ASCII letters compared without case, as Windows
// names are).
bool ReadPackStream(const BYTE* stream, size_t size, size_t maxPath, std::vector<PackedFile>* files);

// Restores a block and writes its files through sink, in stream order. The block is checked
// whole first: a bad block writes nothing. FALSE for a bad block or a failed write (files
// written before it stay).
BOOL UnpackFolderTree(const BYTE* block, DWORD size, size_t maxPath, BlockUncompressFn uncompress,
                      FolderTreeSink& sink);

// The same over a Win32 folder (FolderPackFiles.cpp), compressing through KOCompress.dll.
// Unpacked files are each written whole through the safe replace, their folders created as
// needed; every path must fit MAX_PATH.
BYTE* PackFolder(const char* folder, DWORD* size, int level, BOOL sizeOnly);
BOOL UnpackFolder(const char* folder, const BYTE* block, DWORD size);
