// The argument form of the launch record: thirteen or fourteen values in a fixed order.
// Portable: rests only on LaunchRecord.h and the foundation's number readers.
#include "LaunchRecord.h"

#include "StringHelpers.h"

#include <cstdint>

int32_t ParseLaunchNumber(const char* text) { return ParseIntSaturating(text); }

namespace {

std::string_view ArgText(const char* arg) { return arg ? std::string_view(arg) : std::string_view(); }
uint32_t ArgU32(const char* arg) { return static_cast<uint32_t>(ParseLaunchNumber(arg)); }
uint16_t ArgU16(const char* arg) { return static_cast<uint16_t>(ParseLaunchNumber(arg)); }

}  // namespace

bool FillLaunchRecordFromArgs(LaunchRecord& record, int argc, const char* const argv[])
{
    if (argc != kLaunchArgCountShort && argc != kLaunchArgCountLong)
        return false;
    const char* const* a = argv + 1;
    record.seat = ArgU32(a[0]) - 1;
    SetLaunchText(record.user, ArgText(a[1]));
    SetLaunchText(record.nick, ArgText(a[2]));
    SetLaunchText(record.loginText, ArgText(a[3]));
    record.loginWord = ArgU16(a[4]);
    SetLaunchText(record.account, ArgText(a[5]));
    SetLaunchText(record.serverHost, ArgText(a[6]));
    record.serverPort = ArgU16(a[7]);
    SetLaunchText(record.spareText, ArgText(a[8]));
    SetLaunchText(record.chatText, ArgText(a[9]));
    record.chatWord = ArgU16(a[10]);
    SetLaunchText(record.extraText, ArgText(a[11]));
    record.extraNumber = ArgU32(a[12]);
    record.lastArg = argc == kLaunchArgCountLong ? ArgU32(a[13]) : 0;
    return true;
}
