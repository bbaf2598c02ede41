#pragma once

// Where a one-by-one removal of remarks runs, as the removal toolbox keeps it between its
// buttons: over the whole document, or over the selection made when the removal began
// (m_nScopeStart..m_nScopeEnd, character positions of a rich text; the end follows the deletions
// made one by one), and whether the underlines go when the removal is over.
struct RemarkScope {
    unsigned char m_bWholeDocument = 1;
    unsigned char m_bSelection = 0;
    int m_nScopeStart = 0;
    int m_nScopeEnd = 0;
    unsigned char m_bRemoveUnderlines = 0;
};
