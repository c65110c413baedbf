// The contents of the game's name tables, indexed by item id, sound event and key-table slot.
#include "NameTables.h"

const char PropNameTable[kPropNameCount][20] = {
    "NONE", "ADD1", "SUB1", "WATER",       "INVINCIBILITY", "REVERSE", "SPEEDUP", "SPEEDDOWN", "FLASH", "EMPTY",
    "ADD2", "ADD3", "SUB2", "PERSISTADD5", "HEADFIRE",      "WALL",    "DOOR",    "FIRE",      "",
};

// The item labels shown to the player, as GBK bytes written out so that every compiler and
// character-set flag gives the same bytes; the readable text stands beside each.
const char PropLabelTable[kPropNameCount][20] = {
    "\xBF\xD5",                                                          // 空
    "\xCB\xF9\xD3\xD0\xB6\xD4\xCA\xD6\xB3\xA4\xB6\xC8\xBC\xD3\xD2\xBB",  // 所有对手长度加一
    "\xB3\xA4\xB6\xC8\xBC\xF5\xD2\xBB",                                  // 长度减一
    "\xCB\xAE\xB6\xB9",                                                  // 水豆
    "\xCE\xDE\xB5\xD0",                                                  // 无敌
    "\xB7\xB4\xCF\xF2",                                                  // 反向
    "\xBC\xD3\xCB\xD9",                                                  // 加速
    "\xBC\xF5\xCB\xD9",                                                  // 减速
    "\xC9\xC1\xCB\xB8",                                                  // 闪烁
    "\xB5\xC0\xBE\xDF\xC7\xE5\xBF\xD5",                                  // 道具清空
    "\xB3\xA4\xB6\xC8\xBC\xD3\xB6\xFE",                                  // 长度加二
    "\xB3\xA4\xB6\xC8\xBC\xD3\xC8\xFD",                                  // 长度加三
    "\xB3\xA4\xB6\xC8\xBC\xF5\xB6\xFE",                                  // 长度减二
    "\xC1\xAC\xB3\xA4\xCE\xE5\xBD\xDA",                                  // 连长五节
    "\xBB\xF0\xD1\xE6",                                                  // 火焰
    "\xC7\xBD\xB1\xDA",                                                  // 墙壁
    "\xB5\xC0\xBE\xDF\xC3\xC5",                                          // 道具门
    "\xB5\xC0\xBE\xDF\xBB\xF0",                                          // 道具火
    "",
};

const char SoundEventTable[kSoundEventCount][20] = {
    "BACK_GAMEOVER", "BACK_GAMING", "FIRE_BODY",   "BODY_BURNING",  "EAT_NORMAL_BEAN", "EAT_WATER_BEAN", "PROP_HIT",
    "PROP_EMPTY",    "GET_PROP",    "BALK_DOOR",   "PROP_REVERSE",  "SOUND_LOST_1",    "SOUND_LOST_2",   "BALK_FIRE",
    "ADD_LEN_1",     "SUB_LEN_1",   "SPEEDUP",     "SPEEDDOWN",     "GAMESTART",       "PROP_MOVE",      "DOOR_BODY",
    "SET_PROP",      "HEADFIRE",    "ZURIZ_BEND",  "INVINCIBILITY", "ZURIZ_FLASH",     "GAMEREADY",      "SOUND_WIN_1",
    "SOUND_WIN_2",   "MOUSE_MOVE",  "START_CLOCK",
};

const char KeySettingNames[kKeySettingCount][80] = {
    "Prop",
    "User0",
    "User1",
    "User2",
    "User3",
    "Left",
    "Right",
    "Up",
    "Down",
    "DisableBackMusic",
    "DisableGameMusic",
    "GameStart",
    "GameSetting",
    "GameHelp",
    "OnlyLeftRight",
    "PropType",
    "LastPropKey",
    "ShowHelp",
};
