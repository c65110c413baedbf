// GetExeFolder for the native test programs: a scratch folder of the program's own, removed when
// the program ends, so that the error log the tests provoke stays out of the build tree.
#include <cstdio>

#include "GameLog.h"
#include "TempFolder.h"

void GetExeFolder(char* folder)
{
    static const TempFolder scratch;
    snprintf(folder, 260, "%s", scratch.path.c_str());
}
