#pragma once

#include "platform/com/Unknown.h"

// The library's two dual interfaces: dispatch and, after IDispatch's methods, their own.

// Annotates the page of the active web view: all of it or the selection.
struct IRemarkHtml : IDispatch {
    virtual HRESULT RemarkAll() = 0;
    virtual HRESULT RemarkSelect() = 0;

protected:
    ~IRemarkHtml() = default;
};

// Saves the page of the active web view with its resources.
struct ISaveHtml : IDispatch {
    virtual HRESULT SaveRemarkHtml() = 0;

protected:
    ~ISaveHtml() = default;
};
