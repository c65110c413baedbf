// The main dialog's side of the seats' views, in a dialog of template 103 made in this process
// with its own first initialisation on the built skin: the views made and seated from the seat
// table, for a player and for a looker-on.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "GameResources.h"
#include "SeatRules.h"
#include "Zuriz.h"
#include "ZurizDlg.h"

namespace {

// The application's seat table for a user at mySeat (4 and above: a looker-on), the seats
// of occupied filled.
void SeatTheTable(BYTE mySeat, const bool (&occupied)[4])
{
    theApp.m_mySeat = mySeat;
    theApp.m_watching = mySeat >= kSeatCount;
    theApp.m_online = theApp.m_watching;  // a player practises offline, a looker-on watches a table
    theApp.m_initialised = 1;             // no start-up window, no socket to open
    for (int i = 0; i < kSeatCount; ++i) {
        SeatInfo& seat = theApp.m_seats[i];
        seat = SeatInfo{};
        seat.seat = BYTE(i);
        seat.occupied = occupied[i];
        seat.displayPos = BYTE((i + 4 - mySeat % 4) % 4);
        if (occupied[i]) {
            std::snprintf(seat.name, sizeof seat.name, "player%d", i);
            std::snprintf(seat.nickname, sizeof seat.nickname, "Nick%d", i);
        }
    }
}

struct SeatingCase {
    const char* what;
    BYTE mySeat;
    bool occupied[4];
};

}  // namespace

TEST(ZurizDlgViews, TheSeatTableMakesAndSeatsTheFourViews)
{
    ASSERT_TRUE(UseGameResources());
    const SeatingCase cases[] = {
        {"a player at seat 1, seat 3 empty", 1, {true, true, true, false}},
        {"a looker-on watching seat 2", 6, {true, false, true, true}},
    };
    for (const SeatingCase& c : cases) {
        SeatTheTable(c.mySeat, c.occupied);
        CZurizDlg dialog;
        ASSERT_TRUE(dialog.Create(CZurizDlg::kTemplateId, nullptr)) << c.what;
        const int big = c.mySeat % 4;
        for (int i = 0; i < kSeatCount; ++i) {
            CZurizWnd* view = dialog.SeatView(i);
            ASSERT_NE(view, nullptr) << c.what << ", seat " << i;
            EXPECT_EQ(view->GetSeat(), i) << c.what;
            EXPECT_EQ(view->GetTeam(), 'C' + i) << c.what;
            EXPECT_EQ(view->GetDisplayPos(), (i + 4 - big) % 4) << c.what;
            EXPECT_EQ(view->GetState(), c.occupied[i] ? ZS_SEATED : ZS_EMPTY) << c.what << ", seat " << i;
            EXPECT_STREQ(view->GetName(), theApp.m_seats[i].name) << c.what;
        }
        EXPECT_EQ(dialog.SeatView(4), nullptr);
        dialog.DestroyWindow();
    }
}
