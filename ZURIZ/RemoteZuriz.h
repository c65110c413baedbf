// CRemoteZuriz: the view of another seat. Its zuriz moves on alone between the seat's head
// reports, at most five steps past the last one, and stops in front of anything on its way
// until a report moves it on; the seat's messages correct it (applied by the main dialog). It
// sends nothing. Drawn small, cell by cell, from the skin section [RZuriz]. Rests on CZurizWnd.
#pragma once
#include "ZurizWnd.h"

class CRemoteZuriz : public CZurizWnd {
public:
    // Steps made on its own before it waits for the next report.
    static constexpr int kDeadReckoningSteps = 5;

    CRemoteZuriz() = default;
    ~CRemoteZuriz() override;

    bool LoadMap(const char* path) override;
    void DrawScore() override;
    void DrawResult() override;
    bool SetFieldOrigin(int x, int y, int, int) override;
    void DrawBoard() override;
    void DrawBody() override;
    void OnFrame(int) override;
    bool LoadSkin(CPackFile* package, CIniFile* ini) override;

    // The 20-pixel strip at the top of the board.
    void GetNameRect(RECT* rect) const;

protected:
    // Head, body and tail: the eight turn orientations of the normal zuriz, then the burning's.
    CKOMemBitmap turnSprites[kSpriteParts][kTurnSprites];
};
