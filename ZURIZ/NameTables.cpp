// The contents of the game's name tables, indexed by item id, sound event and key-table slot.
#include "NameTables.h"

const char PropNameTable[kPropNameCount][20] = {
    "NONE",   "ADD1",      "SUB1",  "WATER", "INVINCIBILITY", "REVERSE", "SPEEDUP",
    "SPEEDDOWN", "FLASH",  "EMPTY", "ADD2",  "ADD3",          "SUB2",    "PERSISTADD5",
    "HEADFIRE", "WALL",    "DOOR",  "FIRE",  "",
};

const char PropLabelTable[kPropNameCount][20] = {
    "空",   "所有对手长度加一", "长度减一", "水豆",     "无敌",   "反向",   "加速",
    "减速", "闪烁",             "道具清空", "长度加二", "长度加三", "长度减二", "连长五节",
    "火焰", "墙壁",             "道具门",   "道具火",   "",
};

const char SoundEventTable[kSoundEventCount][20] = {
    "BACK_GAMEOVER", "BACK_GAMING",   "FIRE_BODY",    "BODY_BURNING", "EAT_NORMAL_BEAN", "EAT_WATER_BEAN",
    "PROP_HIT",      "PROP_EMPTY",    "GET_PROP",     "BALK_DOOR",    "PROP_REVERSE",    "SOUND_LOST_1",
    "SOUND_LOST_2",  "BALK_FIRE",     "ADD_LEN_1",    "SUB_LEN_1",    "SPEEDUP",         "SPEEDDOWN",
    "GAMESTART",     "PROP_MOVE",     "DOOR_BODY",    "SET_PROP",     "HEADFIRE",        "ZURIZ_BEND",
    "INVINCIBILITY", "ZURIZ_FLASH",   "GAMEREADY",    "SOUND_WIN_1",  "SOUND_WIN_2",     "MOUSE_MOVE",
    "START_CLOCK",
};

const char KeySettingNames[kKeySettingCount][80] = {
    "Prop",       "User0",       "User1",          "User2",          "User3",    "Left",
    "Right",      "Up",          "Down",           "DisableBackMusic", "DisableGameMusic", "GameStart",
    "GameSetting", "GameHelp",   "OnlyLeftRight",  "PropType",       "LastPropKey", "ShowHelp",
};
