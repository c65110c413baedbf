// CKOVersionInfo: the version record of an outside control's file, located in the client
// folder that the registry names (under ClientRegistryBase()), with the version words, the
// version text and the file's version information block (owned; Free lets it go).
#pragma once
#include <windows.h>

class CKOVersionInfo {
public:
    CKOVersionInfo() { Init(); }
    ~CKOVersionInfo() { Free(); }
    CKOVersionInfo(const CKOVersionInfo&) = delete;
    CKOVersionInfo& operator=(const CKOVersionInfo&) = delete;

    // An empty record (no block is freed: use on a record that holds none).
    void Init();
    // Frees the version information block.
    void Free();
    // Reads the version of file in the folder of the registry's Path value under
    // "<ClientRegistryBase()>\<subkey>" (subkey "Share" when none or empty). 0 when the folder
    // is not given, or folder and name do not fit a path of 259 bytes, or ReadVersion fails.
    int Locate(LPCSTR file, LPCSTR subkey);
    // Reads the version of the file at path (none: the file of this module). 0, with the
    // record empty, when it has no version information or a broken fixed block.
    int ReadVersion(LPCSTR path);
    // A text of the string table of the given language and code page (either 0xFFFF or more:
    // both from the file's first translation); NULL when there is none. Points into the block.
    LPCSTR GetVersionString(LPCSTR name, UINT language, UINT codePage) const;
    // The record's version against a text "a.b.c.d" (or with commas), major first.
    BOOL IsAtLeast(LPCSTR versionText) const;
    BOOL IsEqual(LPCSTR versionText) const;

    // The four numbers of a version text: at most 63 characters are read; the separator is
    // "." when the text holds one, else ","; missing numbers are 0.
    static void ParseVersionText(LPCSTR text, WORD out[4]);
    // The registry's Path value under "<ClientRegistryBase()>\<subkey>" into folder
    // (MAX_PATH bytes, ending inside it); FALSE when it is missing.
    static BOOL RegGamePath(LPCSTR subkey, LPSTR folder);
    static HMODULE ThisModuleHandle();

    char m_path[MAX_PATH];
    void* m_block;  // the file's version information, from ReadVersion until Free
    WORD m_major, m_minor, m_release, m_build;
    char m_versionText[64];

private:
    void Clear();
};
