#pragma once

#include "platform/ui/app/CommandLineInfo.h"

// The look-up program's command line: "-hide" or "/hide" (any case) starts it hidden; a later
// flag decides, so "-hide -x" starts visible. The first plain argument is kept as the word.
class CLookupCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const CString& param, bool isFlag, bool isLast) override;

    bool m_bHide = false;
    CString m_strWord = " ";
};
