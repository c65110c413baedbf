// launch_reader.exe: a client stand-in for the tests. It reads its launch record as the
// game does and writes the result, its argument count and the record to the file named by
// ZURIZ_LAUNCH_OUT. With ZURIZ_LAUNCH_AS_GIVEN set it uses ReadLaunchRecordAsGiven.
// Exit code 0 when the record was read, 7 when not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ReadLaunchRecord.h"

int main()
{
    const BOOL ok = std::getenv("ZURIZ_LAUNCH_AS_GIVEN") ? ReadLaunchRecordAsGiven() : ReadLaunchRecord();
    if (const char* path = std::getenv("ZURIZ_LAUNCH_OUT")) {
        if (FILE* f = std::fopen(path, "wb")) {
            const int32_t head[2] = {ok, __argc};
            std::fwrite(head, sizeof head, 1, f);
            std::fwrite(&theLaunchRecord, sizeof theLaunchRecord, 1, f);
            std::fclose(f);
        }
    }
    return ok ? 0 : 7;
}
