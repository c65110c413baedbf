// The lock objects over Win32 critical sections, mutexes and events.
#include "Synchronization.h"

CSyncObject::~CSyncObject()
{
    if (m_hObject)
        ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout) { return ::WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0; }

BOOL CCriticalSection::Lock(DWORD)
{
    ::EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
}

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, LPSECURITY_ATTRIBUTES sa)
{
    m_hObject = ::CreateMutexA(sa, initiallyOwn, name);
}

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCSTR name, LPSECURITY_ATTRIBUTES sa)
{
    m_hObject = ::CreateEventA(sa, manualReset, initiallyOwn, name);
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_pObject(object)
{
    if (initialLock)
        Lock();
}

BOOL CSingleLock::Lock(DWORD timeout)
{
    if (m_bLocked)
        return TRUE;
    m_bLocked = m_pObject->Lock(timeout);
    return m_bLocked;
}

BOOL CSingleLock::Unlock()
{
    if (!m_bLocked)
        return TRUE;
    m_bLocked = FALSE;
    return m_pObject->Unlock();
}
