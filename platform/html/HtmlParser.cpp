/*
 * Turns HTML into the platform's Node trees. Whole pages go through libxml2: ReadHtml parses the
 * bytes into a libxml2 document owned by XmlDocument, ConvertNodes copies its nodes into Nodes
 * with depth capped, and Tidy reshapes the result into html, head and body as a browser would.
 * Fragments first try SimpleFragmentReader, which builds the tree itself for a narrow set of
 * inputs. When it gives false, the fragment is wrapped in html and body, sent down the page path,
 * and the body's children are returned. Element and attribute names are lower-cased on the way in,
 * so lookups here compare against lower-case literals.
 */
#include "platform/html/HtmlParser.h"

#include "platform/base/text/CodePage.h"
#include "platform/html/NodeAccess.h"

#include <deque>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <limits>
#include <malloc.h>
#include <mutex>

namespace platform::html {
namespace {

// Recover from every error silently, never reach the network, add no doctype the page lacks, and
// take the encoding we name rather than one the page declares.
// Pages from this size on give back the memory their parse freed.
constexpr size_t kLargePageBytes = size_t{8} << 20;

constexpr int kParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                              HTML_PARSE_NONET | HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC;

// A null libxml2 string gives an empty one; otherwise the UTF-8 bytes are converted to UTF-16.
std::u16string FromXml(const xmlChar* text) {
    if (text == nullptr) {
        return {};
    }
    return Utf8ToUtf16(reinterpret_cast<const char*>(text));
}

// Lower-cases only ASCII A to Z, so "DIV" becomes "div" while the bytes of a multi-byte UTF-8 name
// pass through unchanged; a null name gives an empty string.
std::string AsciiFromXml(const xmlChar* text) {
    std::string ascii = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    for (char& c : ascii) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return ascii;
}

// Owns a libxml2 document.
struct XmlDocument {
    // May hold null, which is what ReadHtml gives for input too large to parse or a failed parse;
    // callers check document before use.
    explicit XmlDocument(htmlDocPtr parsed) : document(parsed) {}
    ~XmlDocument() {
        if (document != nullptr) {
            xmlFreeDoc(document);
        }
    }
    // Neither copyable nor movable, so the document is freed exactly once; ReadHtml returns it as
    // a prvalue, which C++17's guaranteed copy elision allows.
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    htmlDocPtr document;
};

// Merges into a text node that is already the parent's last child, so consecutive chunks such as
// "a", "&amp;" and "b" end as one Text "a&b"; empty data adds nothing.
void AppendText(Node& parent, std::u16string data) {
    if (data.empty()) {
        return;
    }
    Node* last = parent.child(parent.childCount() - 1);
    if (last != nullptr && last->asText() != nullptr) {
        NodeAccess::Data(*last->asText()) += data;
        return;
    }
    NodeAccess::Append(parent, std::make_unique<Text>(std::move(data)));
}

// Copies the tag name and each attribute in source order. hasValue reflects whether libxml2 gave
// the attribute any child nodes; xmlNodeGetContent joins those children into one newly allocated
// string, which is freed once converted.
std::unique_ptr<Element> ConvertElement(xmlNodePtr source) {
    auto element = std::make_unique<Element>(AsciiFromXml(source->name));
    for (xmlAttrPtr attribute = source->properties; attribute != nullptr;
         attribute = attribute->next) {
        Element::Attribute converted;
        converted.name = AsciiFromXml(attribute->name);
        converted.hasValue = attribute->children != nullptr;
        if (converted.hasValue) {
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
            converted.value = FromXml(value);
            xmlFree(value);
        }
        NodeAccess::Attributes(*element).push_back(std::move(converted));
    }
    return element;
}

// Copies libxml2's nodes under target, without recursion; elements deeper than kMaxTreeDepth
// are dropped and their content is attached to the deepest ancestor kept.
void ConvertNodes(xmlNodePtr first, Node& target) {
    struct Level {
        xmlNodePtr next;
        Node* parent;
        int depth;
    };
    // Each level is a sibling chain still to copy: the next libxml2 node, the Node it goes under
    // and the element depth there. An element pushes its children as a new level, and a level is
    // popped when its chain runs out, giving a depth-first copy in document order.
    std::vector<Level> levels{{first, &target, 0}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == nullptr) {
            levels.pop_back();
            continue;
        }
        xmlNodePtr source = level.next;
        level.next = source->next;
        // Copied out now because the push_back below may reallocate levels and leave level
        // dangling.
        Node* parent = level.parent;
        int depth = level.depth;
        switch (source->type) {
        case XML_ELEMENT_NODE:
            // Elements are built at depths 0 to kMaxTreeDepth - 1; one at kMaxTreeDepth is not
            // built, and its children are read at the same depth under the same parent, so all
            // content below the limit flattens into the deepest kept element.
            if (depth < kMaxTreeDepth) {
                Node* element = NodeAccess::Append(*parent, ConvertElement(source));
                levels.push_back({source->children, element, depth + 1});
            } else {
                levels.push_back({source->children, parent, depth});
            }
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            // CDATA is kept as plain text and merged with neighbouring text.
            AppendText(*parent, FromXml(source->content));
            break;
        case XML_COMMENT_NODE:
            NodeAccess::Append(*parent, std::make_unique<Comment>(FromXml(source->content)));
            break;
        // Other node kinds are skipped; the doctype is read separately by DoctypeOf.
        default:
            break;
        }
    }
}

// Looks only at direct children from index from on and returns the first element whose name equals
// localName exactly, or null.
Element* FirstChildElement(Node& parent, std::string_view localName, int from = 0) {
    for (int i = from; i < parent.childCount(); ++i) {
        Element* element = parent.child(i)->asElement();
        if (element != nullptr && element->localName() == localName) {
            return element;
        }
    }
    return nullptr;
}

// True for a text node whose data is only space, tab, LF, CR or FF, including empty data; false
// for any non-text node.
bool IsWhiteSpaceText(const Node& node) {
    const Text* text = node.asText();
    if (text == nullptr) {
        return false;
    }
    for (char16_t c : text->data()) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') {
            return false;
        }
    }
    return true;
}

bool IsDocumentStructure(const Node& node) {
    const Element* element = node.asElement();
    return element != nullptr && (element->localName() == "html" ||
                                  element->localName() == "head" || element->localName() == "body");
}

// Moves what a page puts after its body (text after "</body>" or "</html>", a second html
// element) into the body, as browsers do; html, head and body tags found there give their
// content only.
void GatherTrailingContent(Node& root, Element& html, Element& body) {
    // The deque holds the taken nodes in document order: what followed the body inside html first,
    // then what followed html in the root.
    std::deque<std::unique_ptr<Node>> trailing;
    // i is not advanced because each removal shifts the next child into index i.
    for (int i = body.index() + 1; i < html.childCount();) {
        trailing.push_back(NodeAccess::RemoveRaw(html, i));
    }
    for (int i = html.index() + 1; i < root.childCount();) {
        // Comments after html stay in the root; every other node is taken.
        if (root.child(i)->type() == NodeType::Comment) {
            ++i;
        } else {
            trailing.push_back(NodeAccess::RemoveRaw(root, i));
        }
    }
    while (!trailing.empty()) {
        std::unique_ptr<Node> node = std::move(trailing.front());
        trailing.pop_front();
        // An html, head or body element is unwrapped: its children go to the front of the queue
        // last-first, so they come out in their own order before anything after them, and nesting
        // at any depth flattens without recursion. For root [html[head, body, "x"],
        // html[body["y"]]], body ends with "x" then "y". Whitespace-only text is dropped.
        if (IsDocumentStructure(*node)) {
            while (node->childCount() > 0) {
                trailing.push_front(NodeAccess::RemoveRaw(*node, node->childCount() - 1));
            }
        } else if (!IsWhiteSpaceText(*node)) {
            NodeAccess::Append(body, std::move(node));
        }
    }
}

// Drops the line break that directly follows the start tag of a pre, listing or textarea element,
// which browsers do not keep.
void DropOpeningLineBreaks(Node& node) {
    std::vector<Node*> pending{&node};
    while (!pending.empty()) {
        Node* current = pending.back();
        pending.pop_back();
        // Only a text node that is the element's first child is trimmed, by one CRLF, LF or CR:
        // "\n\nfoo" becomes "\nfoo".
        const Element* element = current->asElement();
        if (element != nullptr &&
            (element->localName() == "pre" || element->localName() == "listing" ||
             element->localName() == "textarea") &&
            current->childCount() > 0 && current->child(0)->asText() != nullptr) {
            std::u16string& data = NodeAccess::Data(*current->child(0)->asText());
            if (data.starts_with(u"\r\n")) {
                data.erase(0, 2);
            } else if (data.starts_with(u"\n") || data.starts_with(u"\r")) {
                data.erase(0, 1);
            }
        }
        // Every node below html is visited with an explicit stack, so depth costs no recursion.
        for (int i = 0; i < current->childCount(); ++i) {
            pending.push_back(current->child(i));
        }
    }
}

// Gives the tree the shape a browser gives every page.
void Tidy(Node& root) {
    // Without an html element, every root child except comments moves, in order, into a new html
    // appended last, so comments that stood before the content end up before html.
    Element* html = FirstChildElement(root, "html");
    if (html == nullptr) {
        auto created = std::make_unique<Element>("html");
        for (int i = 0; i < root.childCount();) {
            if (root.child(i)->type() == NodeType::Comment) {
                ++i;
            } else {
                NodeAccess::Append(*created, NodeAccess::RemoveRaw(root, i));
            }
        }
        html = NodeAccess::Append(root, std::move(created))->asElement();
    }
    // A frameset page gets no body and nothing is gathered; only the line-break step runs for it.
    if (FirstChildElement(*html, "frameset") == nullptr) {
        Element* body = FirstChildElement(*html, "body");
        // A new body takes every html child other than head elements, in order, and is appended
        // last, so nothing is left after it inside html for GatherTrailingContent to find there.
        if (body == nullptr) {
            auto created = std::make_unique<Element>("body");
            for (int i = 0; i < html->childCount();) {
                Element* element = html->child(i)->asElement();
                if (element != nullptr && element->localName() == "head") {
                    ++i;
                } else {
                    NodeAccess::Append(*created, NodeAccess::RemoveRaw(*html, i));
                }
            }
            body = NodeAccess::Append(*html, std::move(created))->asElement();
        }
        GatherTrailingContent(root, *html, *body);
    }
    DropOpeningLineBreaks(*html);
}

// Rebuilds the declaration from libxml2's internal subset: name "html" alone gives "<!DOCTYPE
// html>", a system id alone adds SYSTEM and the quoted id, and a public id adds PUBLIC with the
// system id after it when present. No subset or no name gives an empty string.
std::u16string DoctypeOf(htmlDocPtr document) {
    xmlDtdPtr dtd = document->intSubset;
    if (dtd == nullptr || dtd->name == nullptr) {
        return {};
    }
    std::u16string doctype = u"<!DOCTYPE " + FromXml(dtd->name);
    if (dtd->ExternalID != nullptr) {
        doctype += u" PUBLIC \"" + FromXml(dtd->ExternalID) + u"\"";
        if (dtd->SystemID != nullptr) {
            doctype += u" \"" + FromXml(dtd->SystemID) + u"\"";
        }
    } else if (dtd->SystemID != nullptr) {
        doctype += u" SYSTEM \"" + FromXml(dtd->SystemID) + u"\"";
    }
    return doctype + u">";
}

XmlDocument ReadHtml(std::string_view bytes, const char* encoding) {
    // Every parse goes through here, so libxml2 is initialised before its first use on any thread.
    EnsureLibxmlInitialised();
    // htmlReadMemory takes an int length, so input above INT_MAX is not parsed; the null document
    // then yields an empty page.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return XmlDocument(nullptr);
    }
    return XmlDocument(htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                      encoding, kParseOptions));
}

// --- Fragments without libxml2 ---

// Inline elements that libxml2 nests as written inside a body, closing none of them early.
bool IsSimpleInlineName(std::string_view name) {
    for (std::string_view known : {"u", "font", "i", "b", "sub", "sup", "em", "strong", "span"}) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

// Characters that libxml2 takes into text and attribute values as they are.
bool IsPlainCharacter(char16_t c) {
    // Rejects C0 controls, which include tab, LF and CR, as well as DEL, C1 controls, either
    // surrogate half and U+FFFE/U+FFFF; since a character beyond the BMP arrives as a surrogate
    // pair, one written directly also sends the fragment to the full parser.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && !(c >= 0xD800 && c <= 0xDFFF) &&
           c != 0xFFFE && c != 0xFFFF;
}

bool IsAsciiAlpha(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Callers pass only ASCII letters, digits and '-', so the narrowing cast loses nothing.
char LowerAscii(char16_t c) {
    return static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
}

// Reads the fragments that annotating pastes all the time: text with the common entities and
// inline formatting elements with plain attributes, nested as written. Gives false for anything
// else (other tags and entities, comments, blank-only text, which libxml2 may drop, empty or
// single-quoted values, unclosed elements), which the full parser then reads. What it builds is
// what libxml2 builds for the same fragment.
class SimpleFragmentReader {
public:
    explicit SimpleFragmentReader(std::u16string_view html) : html_(html) {}

    bool Read(Node& root) {
        // open_ is the stack of nodes still open, root at the bottom; each step consumes at least
        // one character or fails. A false leaves whatever was already appended under root, which
        // the caller discards.
        open_.push_back(&root);
        while (at_ < html_.size()) {
            char16_t c = html_[at_];
            bool read = c == u'<' ? ReadTag() : (c == u'&' ? ReadEntity() : ReadChunk());
            if (!read) {
                return false;
            }
        }
        // Succeeds only if every element opened was closed, so "<b>x" fails.
        return open_.size() == 1;
    }

private:
    // open_ includes root, so at most 32 elements nest: a start tag is refused once open_ holds 33
    // nodes.
    static constexpr size_t kMaxDepth = 32;

    // Past the end gives '\0', which no test below accepts, so reading stops there.
    char16_t Peek(size_t ahead = 0) const {
        return at_ + ahead < html_.size() ? html_[at_ + ahead] : u'\0';
    }

    // A name starts with a letter and continues with letters or digits, attribute names also with
    // '-'; it is lower-cased, so "Data-X1" reads as "data-x1". An empty result means no letter was
    // there.
    std::string ReadName(bool attribute) {
        std::string name;
        while (IsAsciiAlpha(Peek()) || (!name.empty() && IsAsciiDigit(Peek())) ||
               (attribute && !name.empty() && Peek() == u'-')) {
            name += LowerAscii(html_[at_++]);
        }
        return name;
    }

    bool ReadChunk() {
        std::u16string chunk;
        // blank stays true while every character so far is a space; other white space never gets
        // this far, as IsPlainCharacter rejects it.
        bool blank = true;
        while (at_ < html_.size() && html_[at_] != u'<' && html_[at_] != u'&') {
            char16_t c = html_[at_++];
            if (!IsPlainCharacter(c)) {
                return false;
            }
            blank = blank && c == u' ';
            chunk += c;
        }
        // Text of spaces alone is left to the full parser.
        if (blank) {
            return false;
        }
        AppendText(*open_.back(), std::move(chunk));
        return true;
    }

    bool ReadEntity() {
        // Matched case-sensitively and only with the semicolon; any other named entity gives
        // false.
        static constexpr std::pair<std::u16string_view, char16_t> kNamed[] = {
            {u"&amp;", u'&'},
            {u"&lt;", u'<'},
            {u"&gt;", u'>'},
            {u"&quot;", u'"'},
            {u"&nbsp;", u'\u00A0'}};
        std::u16string_view rest = html_.substr(at_);
        for (const auto& [name, character] : kNamed) {
            if (rest.starts_with(name)) {
                at_ += name.size();
                AppendText(*open_.back(), std::u16string(1, character));
                return true;
            }
        }
        // Only decimal references are read; "&#x" finds no digit and fails.
        if (Peek(1) != u'#') {
            return false;
        }
        at_ += 2;
        char32_t value = 0;
        size_t digits = 0;
        // At most seven digits, so value stays below ten million and cannot overflow before the
        // range check.
        for (; IsAsciiDigit(Peek()) && digits < 7; ++digits) {
            value = value * 10 + static_cast<char32_t>(html_[at_++] - u'0');
        }
        // Values below U+00A0, surrogates, U+FFFE, U+FFFF and values beyond U+10FFFF are left to
        // the full parser, as is a reference without ';'.
        if (digits == 0 || Peek() != u';' ||
            !((value >= 0xA0 && value <= 0xD7FF) || (value >= 0xE000 && value <= 0xFFFD) ||
              (value >= 0x10000 && value <= 0x10FFFF))) {
            return false;
        }
        ++at_;
        std::u16string character;
        // Encoded as a UTF-16 surrogate pair: &#128512; is 0x1F600, and 0xF600 splits into 0x3D
        // and 0x200, giving 0xD83D 0xDE00.
        if (value >= 0x10000) {
            character += static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
            character += static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
        } else {
            character += static_cast<char16_t>(value);
        }
        AppendText(*open_.back(), std::move(character));
        return true;
    }

    bool ReadTag() {
        ++at_;
        // An end tag must name the innermost open element and be followed directly by '>'; with
        // only root open there is nothing to close. Every node above root in open_ is an element,
        // so asElement() is not null there.
        if (Peek() == u'/') {
            ++at_;
            std::string name = ReadName(false);
            if (Peek() != u'>' || open_.size() < 2 ||
                open_.back()->asElement()->localName() != name) {
                return false;
            }
            ++at_;
            open_.pop_back();
            return true;
        }
        std::string name = ReadName(false);
        // An empty name, as after "<!" or "< ", is not in the list and fails too.
        if (!IsSimpleInlineName(name) || open_.size() > kMaxDepth) {
            return false;
        }
        auto element = std::make_unique<Element>(name);
        std::vector<Element::Attribute>& attributes = NodeAccess::Attributes(*element);
        // After the name only '>' or spaces and attributes may follow, so "<b/>" fails. Each
        // attribute needs "=" and a value, and a name repeated in the same tag fails.
        while (true) {
            if (Peek() == u'>') {
                ++at_;
                break;
            }
            if (Peek() != u' ') {
                return false;
            }
            while (Peek() == u' ') {
                ++at_;
            }
            if (Peek() == u'>') {
                continue;
            }
            Element::Attribute attribute;
            attribute.name = ReadName(true);
            if (attribute.name.empty() || Peek() != u'=' || !ReadValue(attribute.value)) {
                return false;
            }
            for (const Element::Attribute& earlier : attributes) {
                if (earlier.name == attribute.name) {
                    return false;
                }
            }
            attributes.push_back(std::move(attribute));
        }
        // The element is attached only after its start tag is fully read, and becomes the
        // innermost open node.
        open_.push_back(NodeAccess::Append(*open_.back(), std::move(element)));
        return true;
    }

    // After the '=': a non-empty value in double quotes, or unquoted of letters, digits and
    // "#.:%-" followed by a blank or the tag's end.
    bool ReadValue(std::u16string& value) {
        // Skips the '='; a double quote right after it selects the quoted form, anything else the
        // unquoted form, so a single-quoted value reads as empty and fails.
        ++at_;
        if (Peek() == u'"') {
            ++at_;
            while (at_ < html_.size() && html_[at_] != u'"') {
                char16_t c = html_[at_++];
                // '&' and '<' are refused, so values holding entities or tags go to the full
                // parser.
                if (!IsPlainCharacter(c) || c == u'&' || c == u'<') {
                    return false;
                }
                value += c;
            }
            // An unclosed or empty quoted value fails, and the closing quote must be followed by a
            // space or '>'.
            if (at_ >= html_.size() || value.empty()) {
                return false;
            }
            ++at_;
            return Peek() == u' ' || Peek() == u'>';
        }
        while (IsAsciiAlpha(Peek()) || IsAsciiDigit(Peek()) || Peek() == u'#' || Peek() == u'.' ||
               Peek() == u':' || Peek() == u'%' || Peek() == u'-') {
            value += html_[at_++];
        }
        return !value.empty() && (Peek() == u' ' || Peek() == u'>');
    }

    std::u16string_view html_;
    size_t at_ = 0;
    std::vector<Node*> open_;
};

} // namespace

void EnsureLibxmlInitialised() {
    static std::once_flag once;
    // call_once makes concurrent first calls wait until xmlInitParser has finished once.
    std::call_once(once, [] { xmlInitParser(); });
}

ParsedDocument ParseHtmlDocument(std::string_view bytes, const std::string& encoding) {
    ParsedDocument parsed;
    // root is always set; when libxml2 gives no document the doctype stays empty and Tidy still
    // builds an html holding an empty body.
    parsed.root = NodeAccess::NewDocumentNode();
    if (XmlDocument document = ReadHtml(bytes, encoding.c_str()); document.document != nullptr) {
        parsed.doctype = DoctypeOf(document.document);
        ConvertNodes(document.document->children, *parsed.root);
    }
    Tidy(*parsed.root);
    // libxml2's tree of a large page, freed now, leaves its many small blocks free below ours;
    // the allocator keeps them unless asked to give them back.
    if (bytes.size() >= kLargePageBytes) {
        ::malloc_trim(0);
    }
    return parsed;
}

std::vector<std::unique_ptr<Node>> ParseHtmlFragment(std::u16string_view html) {
    // The quick reader builds into its own document node, which is dropped when it gives false, so
    // a partial tree never reaches the result.
    if (std::unique_ptr<Node> simple = NodeAccess::NewDocumentNode();
        SimpleFragmentReader(html).Read(*simple)) {
        std::vector<std::unique_ptr<Node>> nodes;
        while (simple->childCount() > 0) {
            nodes.push_back(NodeAccess::RemoveRaw(*simple, 0));
        }
        return nodes;
    }
    // Converted to UTF-8 to match the encoding named for libxml2, and wrapped so the fragment is
    // read as body content.
    std::string wrapped = "<html><body>" + Utf16ToUtf8(html) + "</body></html>";
    std::unique_ptr<Node> root = NodeAccess::NewDocumentNode();
    XmlDocument document = ReadHtml(wrapped, "UTF-8");
    if (document.document != nullptr) {
        ConvertNodes(document.document->children, *root);
    }
    // Tidy moves anything placed after the body into it, so that is returned too.
    Tidy(*root);
    std::vector<std::unique_ptr<Node>> nodes;
    // The result is the children of the first body in html, or empty when html holds no body.
    Element* htmlElement = FirstChildElement(*root, "html");
    Element* body = htmlElement != nullptr ? FirstChildElement(*htmlElement, "body") : nullptr;
    if (body != nullptr) {
        while (body->childCount() > 0) {
            nodes.push_back(NodeAccess::RemoveRaw(*body, 0));
        }
    }
    return nodes;
}

} // namespace platform::html
