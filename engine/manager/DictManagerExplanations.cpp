// The explanation coding as CDictManager offers it: each member calls the function of the same
// name in ExplanationCode.
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/dictionaries/Explanation.h"
#include "engine/manager/DictManager.h"

// None of these members reads or changes manager state, so their results depend only on their
// arguments and ExplanationCode.
void CDictManager::ParseExplanation(const CDictWordEntry& source, CDictResultEntry& result,
                                    ExplanationRenderMode mode) {
    ExplanationCode::ParseExplanation(source, result, mode);
}

CString CDictManager::ExplanationToHtml(const CString& text, ExplanationRenderMode mode) {
    return ExplanationCode::ExplanationToHtml(text, mode);
}

void CDictManager::CodesToTags(CString& text) {
    ExplanationCode::CodesToTags(text);
}

void CDictManager::TagsToCodes(CString& text) {
    ExplanationCode::TagsToCodes(text);
}

CString CDictManager::EncodeExplanation(CDictResultEntry& entry) {
    return ExplanationCode::EncodeExplanation(entry);
}

CString CDictManager::BuildExplanationHeader(const CDictResultEntry& entry) {
    return ExplanationCode::BuildExplanationHeader(entry);
}

CString CDictManager::BuildWordLinks(const CString& list) {
    return ExplanationCode::BuildWordLinks(list);
}

// position is a reference passed straight through, so the caller sees whatever
// ExplanationCode::ReadFieldText leaves in it.
CString CDictManager::ReadFieldText(const CString& text, int start, int& position, int length,
                                    char terminator) {
    return ExplanationCode::ReadFieldText(text, start, position, length, terminator);
}

// fieldType and text go through unchanged; result receives whatever ExplanationCode stores in it.
void CDictManager::StoreHeaderField(unsigned char fieldType, CDictResultEntry& result,
                                    const CString& text) {
    ExplanationCode::StoreHeaderField(fieldType, result, text);
}
