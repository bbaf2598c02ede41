#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/commands/CmdTarget.h"

// What the format bar's font-name box (32652) and font-size box (32653) send the upper view of
// their document window. Set-format applies the record's fields to the selection; get-format fills
// the record with the selection's format, leaving out a field that differs across the selection.
inline constexpr int kNotifySetCharFormat = 0x1000;
inline constexpr int kNotifyGetCharFormat = 0x1001;

struct NMCHARFORMAT : NMHDR {
    static constexpr unsigned kFace = 0x1;
    static constexpr unsigned kSize = 0x2;

    // Get-format writes the selection's format back into the record.
    mutable unsigned fields = 0; // the fields that hold
    mutable CString face;
    mutable int heightTwips = 0;
};
