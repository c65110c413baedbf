// The game's name tables: item names (also the map's Props keys), item labels, the sound-event
// keys of config.ini and the hot-key keys of local.ini. Window-free.
#pragma once

constexpr int kPropNameCount = 19;  // item ids 0..17 and one empty entry
constexpr int kSoundEventCount = 31;
constexpr int kKeySettingCount = 18;

extern const char PropNameTable[kPropNameCount][20];
extern const char PropLabelTable[kPropNameCount][20];
extern const char SoundEventTable[kSoundEventCount][20];
extern const char KeySettingNames[kKeySettingCount][80];
