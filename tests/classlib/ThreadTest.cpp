// Worker threads and locks: AfxBeginThread, CCriticalSection with CSingleLock, CEvent.
#include "ClassLib.h"

#include <gtest/gtest.h>

namespace {

struct Shared {
    CCriticalSection lock;
    CEvent started{FALSE, TRUE};
    CEvent go{FALSE, TRUE};
    long counter = 0;
};

UINT CountUp(LPVOID param)
{
    auto* shared = static_cast<Shared*>(param);
    shared->started.SetEvent();
    if (!shared->go.Lock(5000))
        return 1;
    for (int i = 0; i < 10000; ++i) {
        CSingleLock hold(&shared->lock, TRUE);
        ++shared->counter;
    }
    return 7;
}

TEST(CWinThread, WorkersShareCountsUnderALock)
{
    Shared shared;
    CWinThread* threads[2];
    for (CWinThread*& t : threads) {
        t = AfxBeginThread(CountUp, &shared, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(nullptr, t);
        t->m_bAutoDelete = FALSE;  // waited on below
        t->ResumeThread();
    }
    EXPECT_TRUE(shared.started.Lock(5000));
    EXPECT_FALSE(shared.go.Lock(0));
    shared.go.SetEvent();
    for (CWinThread* t : threads) {
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(t->m_hThread, 5000));
        DWORD code = 0;
        ::GetExitCodeThread(t->m_hThread, &code);
        EXPECT_EQ(7u, code);
        delete t;
    }
    EXPECT_EQ(20000, shared.counter);
}

TEST(CEvent, AutoResetEventWakesOneWait)
{
    CEvent event;  // auto-reset, not signalled
    EXPECT_FALSE(event.Lock(0));
    event.SetEvent();
    EXPECT_TRUE(event.Lock(0));
    EXPECT_FALSE(event.Lock(0));
    CMutex mutex;
    CSingleLock hold(&mutex);
    EXPECT_TRUE(hold.Lock(1000));
    EXPECT_TRUE(hold.IsLocked());
    EXPECT_TRUE(hold.Unlock());
    EXPECT_FALSE(hold.IsLocked());
}

}  // namespace
