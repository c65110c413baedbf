// The chat controls' shared calls (CKOChatBase.h).
#include "CKOChatBase.h"

#include "ControlContainer.h"

CKOChatBase::CKOChatBase(LPCSTR fileName)
{
    m_version.Init();
    m_version.Locate(fileName, nullptr);
}

void CKOChatBase::Call57(BOOL on) { InvokeHelper(57, DISPATCH_METHOD, VT_EMPTY, {DispArg::Bool(on)}); }

void CKOChatBase::SetChatText(LPCSTR text)
{
    InvokeHelper(0x12, DISPATCH_PROPERTYPUT, VT_EMPTY, {DispArg::Text(text)});
}

void CKOChatBase::SetChatWord(short word)
{
    InvokeHelper(0x13, DISPATCH_PROPERTYPUT, VT_EMPTY, {DispArg::Short(word)});
}

BOOL CKOChatBase::Call35() { return BOOL(InvokeHelper(35, DISPATCH_METHOD, VT_BOOL)); }

BOOL CKOChatBase::SetColumns(const void* block, long size)
{
    return BOOL(InvokeHelper(49, DISPATCH_METHOD, VT_BOOL, {DispArg::Pointer(block), DispArg::Long(size)}));
}

BOOL CKOChatBase::AddUser(const void* block, long size, LPCSTR account, LPCSTR text2, LPCSTR text3, long value,
                          long value2)
{
    return BOOL(
        InvokeHelper(47, DISPATCH_METHOD, VT_BOOL,
                     {DispArg::Pointer(block), DispArg::Long(size), DispArg::Text(account), DispArg::Text(text2),
                      DispArg::Text(text3), DispArg::Long(value), DispArg::Long(value2)}));
}

long CKOChatBase::SetUserValue(LPCSTR name, long value)
{
    return InvokeHelper(64, DISPATCH_METHOD, VT_I4, {DispArg::Text(name), DispArg::Long(value)});
}

BOOL CKOChatBase::CallFrom(LPCSTR version, DISPID id, std::initializer_list<DispArg> args)
{
    if (!m_version.IsAtLeast(version))
        return 0;
    InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, args);
    return TRUE;
}
