// The application object as a started online session leaves it: the own seat 0, seats 0 and 2
// taken (user0/Nick0, user2/Nick2), no round running. For tests of the main dialog.
#pragma once
#include "Zuriz.h"

#include <windows.h>

inline void SeatOnlineTable()
{
    theApp.m_online = 1;
    theApp.m_watching = 0;
    theApp.m_mySeat = 0;
    theApp.m_gaming = 0;
    theApp.m_newChat = 1;
    // The socket's handlers were registered by an earlier start.
    theApp.m_initialised = 1;
    for (int seat = 0; seat < 4; ++seat) {
        SeatInfo& info = theApp.m_seats[seat];
        info = {};
        info.seat = BYTE(seat);
        info.displayPos = BYTE(seat);
        info.occupied = seat == 0 || seat == 2;
        wsprintfA(info.name, "user%d", seat);
        wsprintfA(info.nickname, "Nick%d", seat);
    }
    lstrcpyA(theApp.m_myName, "user0");
}
