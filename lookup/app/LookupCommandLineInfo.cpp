/*
 * Sets the hide flag from each flag and the word from plain arguments, then passes every argument
 * on to the base parser.
 */
#include "lookup/app/LookupCommandLineInfo.h"

void CLookupCommandLineInfo::ParseParam(const CString& param, bool isFlag, bool isLast) {
    if (isFlag) {
        m_bHide = param.CompareNoCase("hide") == 0;
    } else if (m_strFileName.IsEmpty()) {
        m_strWord = param;
    }
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
}
