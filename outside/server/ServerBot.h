// CServerBot: a simple zuriz that the stand-in server drives on an empty seat. It plays on a
// board of the game's model (CKOZuriz) as a client's own zuriz does: it heads for the bean or
// item on its board, keeps off walls, obstacles and bodies, eats, places its next bean, grows
// when told to, and reports every change in the seat messages a client sends. It never throws
// and never asks for a salvage.
//
// Threads: the server's loop only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameMessages.h"
#include "KOZuriz.h"

// A seat message as a client would send it: a plain id and its body.
struct SeatMessage {
    DWORD id;
    std::string body;
};

// A packed message body as bytes.
template <class Body>
std::string BodyBytes(const Body& body)
{
    return std::string(reinterpret_cast<const char*>(&body), sizeof body);
}

class CServerBot {
public:
    explicit CServerBot(BYTE seat);

    BYTE Seat() const { return seat; }
    CKOZuriz& Board() { return board; }

    // A new round: the bean sequence of the map announcement; ready with a start index drawn
    // from rand(), reported as GM_READY.
    std::vector<SeatMessage> GetReady(const BYTE* beanSequence);
    // The round starts: the map goes on the board and the first bean is placed.
    std::vector<SeatMessage> PlaceMap(const std::string& mapBytes);
    // The countdown is over.
    void Go() { board.Go(); }
    // One step of the zuriz (a client's step at normal speed); nothing unless playing.
    std::vector<SeatMessage> Step();
    // A length change: the eaten-bean rule's +1, or a thrown length item.
    std::vector<SeatMessage> Grow(int change);
    // A thrown item that arrives: the length items act, the others are ignored.
    std::vector<SeatMessage> ItemArrives(int item);
    // The round is over or the seat stops.
    void Stop() { board.Stop(); }

    bool IsPlaying() const { return board.IsPlaying(); }
    bool HasBeanOnBoard() const { return beanOnBoard; }

private:
    int ChooseDirection();
    bool IsBlocked(int x, int y);
    bool IsBesideObstacle(int x, int y);
    int OpenCellsFrom(int x, int y, int enough);
    std::vector<SeatMessage> Die(int direction);
    void PlaceBean(std::vector<SeatMessage>& out);
    void ReportHead(std::vector<SeatMessage>& out);

    BYTE seat;
    CKOZuriz board;
    int movesSinceReport = 0;
    bool beanOnBoard = false;
};
