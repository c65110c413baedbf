// The shortest body of each received game message, from the layouts of GameMessages.h.
#include "GameMessages.h"

size_t MinGameBodyLength(DWORD id)
{
    switch (id) {
    case GM_HEAD_POS:
    case GM_ITEM_TAKEN:
    case GM_SPEED:
    case GM_EFFECT_END:
    case GM_READY:
    case GM_ZURIZ_DEAD:
    case GM_BEAN_PLACED:
    case GM_BEAN_EATEN:
    case GM_FLAGS:
    case GM_USE_ITEM | kServerForm: return 4;
    case GM_LENGTH_DELTA: return sizeof(GmLengthDelta);
    case GM_BALK_STATE: return sizeof(GmBalkState);
    case GM_PEER_QUERY: return sizeof(GmPeerQuery);
    case GM_PEER_QUERY | kServerForm:
    case GM_TEAM | kServerForm: return 2;  // the seat bytes the handlers read
    case GM_MAP_INFO | kServerForm: return sizeof(GmMapInfo);
    case GM_MAP_DATA | kServerForm: return sizeof(GmMapDataHead);
    case GM_GAME_OVER | kServerForm: return sizeof(GmGameOver);
    case GM_SEAT_STATE | kServerForm: return sizeof(GmSeatStateHead);
    case GM_SETTINGS | kServerForm: return sizeof(GmSettings);
    case GM_SALVAGE | kServerForm: return sizeof(GmSalvageAnswer);
    case GM_SET_BURNING | kServerForm:
    case GM_SEAT_NOTICE | kServerForm: return sizeof(GmSeatNumber);
    case GM_TEXT_NOTICE | kServerForm: return sizeof(GmTextNotice);
    case GM_SCORE_LIST | kServerForm: return sizeof(GmScoreList);
    default: return 0;  // round start and stop, the unnamed ids: nothing is read
    }
}
