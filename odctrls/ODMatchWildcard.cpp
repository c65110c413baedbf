#include "ODMatchWildcard.h"

#include <string>
#include <vector>

#include "CString.h"

namespace {

// The characters of a lower-cased copy of s, each as its bytes.
std::vector<std::string> Characters(LPCSTR s)
{
    CString folded(s ? s : "");
    folded.MakeLower();
    const char* p = folded;
    std::vector<std::string> out;
    while (*p) {
        const size_t length = ::IsDBCSLeadByte(BYTE(*p)) && p[1] ? 2 : 1;
        out.emplace_back(p, length);
        p += length;
    }
    return out;
}

}  // namespace

BOOL ODMatchWildcard(LPCSTR text, LPCSTR pattern)
{
    const std::vector<std::string> t = Characters(text);
    const std::vector<std::string> p = Characters(pattern);
    size_t ti = 0, pi = 0;
    // The last star seen and the text place its run was tried up to; on a mismatch the star
    // takes one character more and the walk resumes behind it.
    size_t starPattern = std::string::npos, starText = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == "*") {
            starPattern = pi++;
            starText = ti;
        } else if (pi < p.size() && (p[pi] == "?" || p[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (starPattern != std::string::npos) {
            pi = starPattern + 1;
            ti = ++starText;
        } else {
            return FALSE;
        }
    }
    while (pi < p.size() && p[pi] == "*") ++pi;
    return pi == p.size();
}
