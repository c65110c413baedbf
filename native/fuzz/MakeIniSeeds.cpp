// Writes the seed corpus of ini_document_fuzz: INI texts like the program's settings files
// (sections, the unnamed section, comments, blanks, odd spacing), each plain and in the
// encrypted form under the default key.
#include <string>

#include "IniDocument.h"
#include "SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return 2;
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"settings", "[Window]\r\nLeft=120\r\nTop=80\r\nMaximized=0\r\n[Keys]\r\nUp=38\r\nDown=40\r\n"},
        {"unnamed-and-comments", "Loose=1\r\n; a comment\r\n\r\n[Sound]\r\n  Volume = 7 \r\nMute\r\n[Empty]\r\n"},
        {"unix-lines", "[A]\nx=1\ny=\n[a]\nX=2\n=nameless\n[B\nz=3"},
        {"skin", "[Button]\nImage=skin\\button.bmp\nColor=255,0,255\nFont=SimSun,12\n"},
    };
    for (const auto& t : texts) {
        seeds.Write(std::string(t.name) + ".ini", std::string(t.text));
        seeds.Write(std::string(t.name) + ".encrypted.ini", EncodeIniStoredForm(t.text, true, nullptr));
    }
    return seeds.Result();
}
