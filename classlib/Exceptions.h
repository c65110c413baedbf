// The layer's exceptions: thrown by value, caught by reference (catch (const CException&)).
// The layer itself raises CMemoryException when a string or container cannot grow and
// CNotSupportedException when DDX_Control cannot bind a control; the Afx functions let
// the controls raise the others where their own rules say so.
#pragma once
#include "CObject.h"

#include <new>

class CException : public CObject {
public:
    virtual const char* What() const { return "class library exception"; }
};

class CMemoryException : public CException {
public:
    const char* What() const override { return "out of memory"; }
};

class CResourceException : public CException {
public:
    const char* What() const override { return "resource failure"; }
};

class CNotSupportedException : public CException {
public:
    const char* What() const override { return "not supported"; }
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowNotSupportedException();

namespace classlib_detail {
// Runs an allocating step and turns the standard library's allocation failure into the
// layer's CMemoryException.
template <class F>
auto Guarded(F f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}
}  // namespace classlib_detail
