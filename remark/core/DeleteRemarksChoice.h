#pragma once

namespace remark {

// What the user chose in the remark-deletion dialog: the scope (the whole document, else the
// selected text), deleting every remark at once or going through them one by one, and whether
// the annotation's underlines go too.
struct DeleteRemarksChoice {
    bool selectedText = false;
    bool currentDocument = true;
    bool deleteAll = false;
    bool navigate = false;
    bool removeUnderlines = true;
};

} // namespace remark
