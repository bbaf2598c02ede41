#pragma once

#include "platform/base/text/PlainTextCodec.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CDictManager;

namespace coverage {

// One remark that an annotation inserted into a text.
struct TextRemark {
    std::string word;   // UTF-8: the word right before the remark (a phrase's last word)
    std::string remark; // UTF-8, with its brackets
    bool inChinese = false;
};

// The remarks of one annotated text, in text order.
struct RemarkShare {
    std::vector<TextRemark> remarks;

    std::size_t InChinese() const;
    double Share() const; // of the remarks, those in Chinese; 1 without remarks
};

// Annotates text (a plain text in encoding) as the program's whole-text annotation does, with the
// manager's annotation settings and annotation groups, and collects the remarks it inserted. A
// remark is in Chinese when it holds a Chinese character. Needs a QGuiApplication (the text is
// annotated in a rich-text buffer); the manager is loaded.
RemarkShare AnnotationRemarks(CDictManager& manager, std::string_view text,
                              platform::TextEncoding encoding);

} // namespace coverage
