// GetExeFolder for the fuzz targets: a folder under a missing parent, so that the error log
// loses its records (the log's own path for an unopenable file) instead of growing by
// millions of them; the records are still formatted.
#include "GameLog.h"

#include <cstring>

void GetExeFolder(char* folder) { strcpy(folder, "/nonexistent-zuriz-fuzz/bin"); }
