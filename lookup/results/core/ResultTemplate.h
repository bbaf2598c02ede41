#pragma once

#include "platform/base/text/String.h"

// The look-up program's result page template: a user-editable HTML file (code page 936) cut once
// into a head, a tail and four sections that every hit of a look-up fills. The template does not
// change after Load; the counters of a page live in the ResultPageBuilder that renders it.
//
// Markers: the head ends at "<!--%/head%-->"; the sections lie after it between
// "<!--%sect-NAME%-->" and "<!--%/sect-NAME%-->" (NAME: dict, itemhead, itemcontent, content),
// their opening marker included; the tail begins after "<!--%end%-->".
class CResultTemplate {
public:
    CResultTemplate();

    // Reads the file whole and cuts it. False when it cannot be read or is no template
    // (TemplateFault); the template is unchanged.
    bool Load(const CString& fileName);
    // Why the file cannot be the template: it cannot be read, or it marks neither the head's end
    // nor the tail's start (not a template at all); empty when it can.
    static CString TemplateFault(const CString& fileName);
    // Cuts a template's text.
    void Cut(const CString& text);

    const CString& Head() const { return m_strHead; }
    const CString& Tail() const { return m_strTail; }
    const CString& DictSection() const { return m_strDictSection; }
    const CString& ItemHeadSection() const { return m_strItemHeadSection; }
    const CString& ItemContentSection() const { return m_strItemContentSection; }
    const CString& ContentSection() const { return m_strContentSection; }
    // The speak link put behind every headword; "%s" stands for the headword as a URL component.
    const CString& SpeakLinkFormat() const { return m_strSpeakLinkFormat; }

private:
    CString m_strHead;
    CString m_strTail;
    CString m_strDictSection;        // default "<!--%dict%-->"
    CString m_strItemHeadSection;    // default "<!--%content%-->"
    CString m_strItemContentSection; // default "<!--%content%-->"
    CString m_strContentSection;     // default "<!--%content%-->"
    CString m_strSpeakLinkFormat;
};

// Renders the hits of one page through a template: counts the dictionary blocks and the items as
// it goes and puts the counts into the finished page. One builder per page, so that two pages
// built at once (the look-up worker and the index display) never share a counter.
//
// The label, the headword and the phonetic are escaped; the explanation is the engine's HTML,
// escaped by the engine; the template's own text stays as the user wrote it.
class ResultPageBuilder {
public:
    explicit ResultPageBuilder(const CResultTemplate& resultTemplate)
        : m_template(resultTemplate) {}

    void ResetCounters();
    // The rows of one hit; advances both counters. label may be empty: no dictionary row.
    // lookedUp decides the headword's class: "word" when it equals the headword ignoring case,
    // "refword" otherwise.
    CString RenderEntry(const CString& label, const CString& headword, const CString& phonetic,
                        const CString& lookedUp, const CString& explanation);
    // Replaces every "<!--%dictCount%-->" and "<!--%itemCount%-->" by the counters.
    void ReplaceCounts(CString& page) const;

    // The template's head followed by the table's start; the rows follow it.
    CString PageStart() const;
    // The table's end and the template's tail, appended to page; then the counts are replaced.
    void FinishPage(CString& page) const;

    int DictCount() const { return m_nDictCounter; }
    int ItemCount() const { return m_nItemCounter; }

private:
    const CResultTemplate& m_template;
    int m_nDictCounter = 0;
    int m_nItemCounter = 0;
};

// A row of the page's table: "<tr><td>text</td></tr>".
CString ResultRow(const CString& text);

// The page shown before the first look-up: the head directly followed by the tail, counts 0.
CString InitialResultPage(const CResultTemplate& resultTemplate);

// The number's integer part (the text before the first '.') with ',' between groups of three
// digits: 1234567.89 gives 1,234,567.89, -123456 gives -123,456, 123 stays.
CString FormatThousands(const CString& number);
