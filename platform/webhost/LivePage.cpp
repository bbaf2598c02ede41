/*
 * Keeps an html::Document model in step with the page shown in a QWebEnginePage, in both
 * directions. The page script sends a snapshot in a compact dump, which DumpReader parses into a
 * document whose nodes carry page ids. It then sends change messages, each tagged with the
 * snapshot's token and a sequence number, and these are applied by id. Model edits reported
 * through the change-observer callbacks are queued in outgoing_; CloseGroup turns inserted runs
 * into HTML fragments or dumps, and Send or Flush hand the queue to the page. Flush waits for the
 * answers, compares tree digests, and takes a new snapshot when they differ; WaitUntil's nested
 * event loop is woken by progressed.
 */
#include "platform/webhost/LivePage.h"

#include "platform/html/PageMirror.h"
#include "platform/ui/services/UiServices.h"
#include "platform/webhost/FragmentHtml.h"

#include <algorithm>

#include <QEventLoop>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace platform::webhost {
namespace {

Q_LOGGING_CATEGORY(lcMirror, "quorin.webhost.mirror")

using html::Element;
using html::Node;
using html::NodeType;
using html::Text;

// The kind numbers written into dumps and fed into the digest; every node that is neither an
// element nor a text is given the comment kind.
constexpr int kElement = 1;
constexpr int kText = 3;
constexpr int kComment = 8;

// When a run's first hand-over comes, counted from its first Send, and the longest time between
// two later ones.
constexpr qint64 kFirstHandOverMs = 1500;
// With these values a long run hands over at 1500 ms, then 3000, 5000, 7000 and so on: each gap
// doubles the time elapsed until it reaches 2000 ms.
constexpr qint64 kLongestHandOverGapMs = 2000;

std::u16string ToU16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

QString FromU16(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::int64_t IdOf(const QJsonValue& value) {
    // JSON numbers arrive as doubles, so ids are exact up to 2^53.
    return static_cast<std::int64_t>(value.toDouble());
}

int KindOf(const Node& node) {
    return node.type() == NodeType::Element ? kElement
           : node.type() == NodeType::Text  ? kText
                                            : kComment;
}

const std::u16string& DataOf(const Node& node) {
    // A static empty string lets the function return a reference for elements too.
    static const std::u16string empty;
    if (const Text* text = node.asText()) {
        return text->data();
    }
    if (node.type() == NodeType::Comment) {
        return static_cast<const html::Comment&>(node).data();
    }
    return empty;
}

// An order-dependent 32-bit hash of the tree: each node's kind and page id, text data, element
// names, attribute names and values, and each frame document after its element's children. Flush
// compares it with the digest the page sends, so both sides must feed the same sequence.
class Digest {
public:
    void Feed(std::u16string_view text) {
        for (char16_t c : text) {
            hash_ = (hash_ ^ c) * 0x01000193u;
        }
        // A closing step after every text marks where it ended, so feeding "ab" then "c" is a
        // different input sequence from "a" then "bc".
        hash_ = (hash_ ^ 0xffffu) * 0x01000193u;
    }
    void FeedAscii(std::string_view text) {
        std::u16string wide(text.begin(), text.end());
        Feed(wide);
    }
    void WalkDocument(const html::Document& document) {
        std::vector<html::Frame> frames = document.frames();
        const Node& root = document.root();
        for (int i = 0; i < root.childCount(); ++i) {
            Walk(*root.child(i), frames);
        }
    }
    void Walk(const Node& node, const std::vector<html::Frame>& frames) {
        int kind = KindOf(node);
        // Feeds kind and id as ASCII, for example "1:42" for element 42.
        FeedAscii(std::to_string(kind) + ":" + std::to_string(node.pageId()));
        if (kind != kElement) {
            Feed(DataOf(node));
            return;
        }
        const Element& element = *node.asElement();
        FeedAscii(element.localName());
        for (const Element::Attribute& attribute : element.attributes()) {
            FeedAscii(attribute.name);
            Feed(attribute.value);
        }
        for (int i = 0; i < node.childCount(); ++i) {
            Walk(*node.child(i), frames);
        }
        for (const html::Frame& frame : frames) {
            if (frame.element == &element && frame.document != nullptr) {
                // "#" marks a frame document and "/" closes an element, so the nesting itself
                // becomes part of the hash.
                FeedAscii("#");
                WalkDocument(*frame.document);
            }
        }
        FeedAscii("/");
    }
    std::uint32_t value() const { return hash_; }

private:
    std::uint32_t hash_ = 0x811c9dc5u;
};

// Reads the page script's compact dumps (PageScript.js): numbers end with ','; a text is its
// length in UTF-16 units, ',', then its units; a node's letter in lower case stands for the id
// after the one before. A dump that does not parse gives nothing.
class DumpReader {
public:
    // Holds only a view, so the text must outlive every read; it does when the reader is built and
    // used in one expression.
    explicit DumpReader(QStringView text) : text_(text) {}

    // A document: address, doctype, nodes up to '.'; frames (with their documents) when asked.
    std::shared_ptr<html::Document> ReadDocument(bool withFrames) {
        std::shared_ptr<html::Document> document = DocumentAt(withFrames, 0);
        // The whole text must be used up; a document followed by anything more is refused.
        return document != nullptr && pos_ == text_.size() ? document : nullptr;
    }
    // One node with its subtree, without frame documents.
    std::unique_ptr<Node> ReadNode() {
        // Reads with no frame list, so the dump must carry no frame markers; an 'F' or 'N' after a
        // frame element is left over and refuses the read.
        std::unique_ptr<Node> node = NodeAt(nullptr, 0);
        return node != nullptr && pos_ == text_.size() ? std::move(node) : nullptr;
    }

private:
    // Deeper trees than this are refused rather than read by ever deeper calls.
    static constexpr int kMaxDepth = 4096;

    struct PendingFrame {
        Element* element;
        std::shared_ptr<html::Document> document;
    };

    bool Take(char16_t expected) {
        if (pos_ < text_.size() && text_[pos_] == expected) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool Number(std::int64_t& value) {
        value = 0;
        qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= u'0' && text_[pos_] <= u'9' &&
               pos_ - start < 16) {
            value = value * 10 + (text_[pos_].unicode() - u'0');
            ++pos_;
        }
        return pos_ > start && Take(u',');
    }

    bool ReadText(QStringView& value) {
        std::int64_t length = 0;
        // "5,hello" gives "hello"; a length running past the end of the text refuses.
        if (!Number(length) || length > text_.size() - pos_) {
            return false;
        }
        value = text_.mid(pos_, static_cast<qsizetype>(length));
        pos_ += static_cast<qsizetype>(length);
        return true;
    }

    static std::u16string U16(QStringView text) {
        return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
    }

    // The nodes up to '.' appended to parent.
    bool Children(Node& parent, std::vector<PendingFrame>* frames, int depth) {
        // Each child is appended as soon as it is read; a single bad child fails the whole parent.
        while (!Take(u'.')) {
            std::unique_ptr<Node> child = NodeAt(frames, depth);
            if (child == nullptr) {
                return false;
            }
            html::AppendPageChild(parent, std::move(child));
        }
        return true;
    }

    std::unique_ptr<Node> NodeAt(std::vector<PendingFrame>* frames, int depth) {
        if (pos_ >= text_.size() || depth > kMaxDepth) {
            return nullptr;
        }
        // An upper-case kind is followed by its id as a number; a lower-case one takes the id
        // after the last one read. After node 41, "t5,hello" is text 42, while "E50,4,span0,." is
        // an empty span with id 50.
        char16_t kind = text_[pos_++].unicode();
        std::int64_t id = lastId_ + 1;
        if (kind >= u'a' && kind <= u'z') {
            kind = static_cast<char16_t>(kind - u'a' + u'A');
        } else if (!Number(id)) {
            return nullptr;
        }
        // lastId_ advances before the children are read, so the implied ids follow document order.
        lastId_ = id;
        std::unique_ptr<Node> node;
        if (kind == u'T' || kind == u'C') {
            QStringView data;
            if (!ReadText(data)) {
                return nullptr;
            }
            node = kind == u'T' ? std::unique_ptr<Node>(std::make_unique<Text>(U16(data)))
                                : std::make_unique<html::Comment>(U16(data));
        } else if (kind == u'E') {
            QStringView name;
            std::int64_t count = 0;
            // The attribute count may not exceed the characters left, which bounds the reserve
            // below; each attribute needs more than one character anyway.
            if (!ReadText(name) || !Number(count) || count > text_.size() - pos_) {
                return nullptr;
            }
            std::vector<Element::Attribute> attributes;
            attributes.reserve(static_cast<size_t>(count));
            for (std::int64_t i = 0; i < count; ++i) {
                QStringView attributeName;
                QStringView value;
                if (!ReadText(attributeName) || !ReadText(value)) {
                    return nullptr;
                }
                attributes.push_back({attributeName.toString().toStdString(), U16(value), true});
            }
            const std::string localName = name.toString().toLower().toStdString();
            node = html::NewPageElement(localName, std::move(attributes));
            if (!Children(*node, frames, depth + 1)) {
                return nullptr;
            }
            // After its children, a frame element carries 'F' followed by its document, or 'N' for
            // none; this marker is read only while frames are collected. The frame document's
            // depth continues from the element's, so nested frames count toward kMaxDepth.
            if (frames != nullptr && (localName == "iframe" || localName == "frame")) {
                if (Take(u'F')) {
                    std::shared_ptr<html::Document> document = DocumentAt(true, depth + 1);
                    if (document == nullptr) {
                        return nullptr;
                    }
                    frames->push_back({node->asElement(), std::move(document)});
                } else if (!Take(u'N')) {
                    return nullptr;
                }
            }
        } else {
            return nullptr;
        }
        node->setPageId(id);
        return node;
    }

    std::shared_ptr<html::Document> DocumentAt(bool withFrames, int depth) {
        QStringView url;
        QStringView doctype;
        if (!ReadText(url) || !ReadText(doctype)) {
            return nullptr;
        }
        std::vector<PendingFrame> frames;
        std::unique_ptr<Node> root = html::NewDocumentNode();
        if (!Children(*root, withFrames ? &frames : nullptr, depth)) {
            return nullptr;
        }
        std::shared_ptr<html::Document> document =
            html::Document::fromPageTree(std::move(root), U16(doctype), U16(url));
        // Frame documents are attached only once the tree has become a document.
        for (PendingFrame& frame : frames) {
            document->setFrameDocument(frame.element, std::move(frame.document), true);
        }
        return document;
    }

    QStringView text_;
    qsizetype pos_ = 0;
    std::int64_t lastId_ = 0; // the id of the node read before
};

// Declared ahead because DumpTree and DumpDocument call each other.
QJsonObject DumpDocument(const html::Document& document);

// A node in the page script's dump form; with frames, frame elements carry their documents. skip,
// with its subtree, is left out.
QJsonArray DumpTree(const Node& node, const std::vector<html::Frame>* frames,
                    const Node* skip = nullptr) {
    int kind = KindOf(node);
    if (kind != kElement) {
        // A non-element is written as [id, kind, data]. An element is [id, kind, name, flat
        // name/value pairs, children], plus, for frame elements when frames are given, its
        // document or null.
        return {static_cast<double>(node.pageId()), kind, FromU16(DataOf(node))};
    }
    const Element& element = *node.asElement();
    QJsonArray attributes;
    for (const Element::Attribute& attribute : element.attributes()) {
        attributes.append(QString::fromStdString(attribute.name));
        attributes.append(FromU16(attribute.value));
    }
    QJsonArray children;
    for (int i = 0; i < node.childCount(); ++i) {
        if (node.child(i) != skip) {
            children.append(DumpTree(*node.child(i), frames, skip));
        }
    }
    QJsonArray entry{static_cast<double>(node.pageId()), kind,
                     QString::fromStdString(element.localName()), attributes, children};
    if (frames != nullptr && (element.localName() == "iframe" || element.localName() == "frame")) {
        auto frame = std::find_if(frames->begin(), frames->end(),
                                  [&](const html::Frame& f) { return f.element == &element; });
        entry.append(frame != frames->end() && frame->document != nullptr
                         ? QJsonValue(DumpDocument(*frame->document))
                         : QJsonValue());
    }
    return entry;
}

QJsonObject DumpDocument(const html::Document& document) {
    std::vector<html::Frame> frames = document.frames();
    QJsonArray children;
    const Node& root = document.root();
    for (int i = 0; i < root.childCount(); ++i) {
        children.append(DumpTree(*root.child(i), &frames));
    }
    return {{QStringLiteral("url"), FromU16(document.url())},
            {QStringLiteral("doctype"), FromU16(document.doctype())},
            {QStringLiteral("children"), children}};
}

} // namespace

std::uint32_t TreeDigest(const html::Document& document) {
    Digest digest;
    digest.WalkDocument(document);
    return digest.value();
}

LivePage::LivePage(QWebEnginePage& page, bool mirrored)
    : QObject(&page), page_(page), mirrored_(mirrored) {}

LivePage::~LivePage() {
    // Unhooks this object as the observer of the document and its frames, so they no longer call
    // into it once it is destroyed.
    if (document_ != nullptr) {
        Release(*document_);
    }
}

void LivePage::Adopt(html::Document& document) {
    // Maps each adopted root to its document, so DocumentOf can find the owner of any node by
    // walking up to its root. Only nodes with a non-zero id are indexed; the frame documents are
    // adopted the same way.
    roots_[&document.root()] = &document;
    html::WalkPageTree(document.root(), [this](Node& node) {
        if (node.pageId() != 0) {
            nodes_[node.pageId()] = &node;
        }
    });
    document.setChangeObserver(this);
    for (const html::Frame& frame : document.frames()) {
        if (frame.document != nullptr) {
            Adopt(*frame.document);
        }
    }
}

void LivePage::Release(html::Document& document) {
    // Leaves nodes_ as it is; UnregisterDocument and ApplySnapshot remove the entries.
    roots_.erase(&document.root());
    document.setChangeObserver(nullptr);
    for (const html::Frame& frame : document.frames()) {
        if (frame.document != nullptr) {
            Release(*frame.document);
        }
    }
}

html::Document* LivePage::DocumentOf(const html::Node& node) const {
    const Node* top = &node;
    while (top->parent() != nullptr) {
        top = top->parent();
    }
    auto found = roots_.find(top);
    // A node that is not attached under an adopted root gives null, which the operation handlers
    // treat as a skip.
    return found == roots_.end() ? nullptr : found->second;
}

void LivePage::receiveReady(const QString&) {
    RequestSnapshot();
}

void LivePage::RequestSnapshot() {
    // The QPointer stops the answer from reaching a LivePage that has been destroyed. Without the
    // page script the answer is '', which ApplySnapshot drops because it has no line end.
    QPointer<LivePage> self(this);
    page_.runJavaScript(QStringLiteral("window.qnMirror ? qnMirror.snapshot() : ''"),
                        QWebEngineScript::ApplicationWorld, [self](const QVariant& value) {
                            if (self != nullptr) {
                                self->ApplySnapshot(value.toString());
                            }
                        });
}

void LivePage::ApplySnapshot(const QString& snapshot) {
    // A line of JSON, then the document in the compact form.
    const qsizetype lineEnd = snapshot.indexOf(u'\n');
    QJsonObject message =
        lineEnd < 0
            ? QJsonObject()
            : QJsonDocument::fromJson(QStringView(snapshot).left(lineEnd).toUtf8()).object();
    if (message.isEmpty()) {
        return;
    }
    if (message.value(u"tooLarge").toBool()) {
        // A page the script flagged as too large shows a warning and leaves the current model as
        // it is.
        UiServices::Current().MessageBox(nullptr, "网页太大(超过64MB)，不能处理。", {},
                                         MB_OK | MB_ICONWARNING);
        return;
    }
    std::shared_ptr<html::Document> document =
        DumpReader(QStringView(snapshot).mid(lineEnd + 1)).ReadDocument(true);
    if (document == nullptr) {
        qCWarning(lcMirror) << "a snapshot that could not be read";
        return;
    }
    if (document_ != nullptr) {
        // The old document stops reporting changes before it is replaced.
        Release(*document_);
    }
    // Everything queued refers to the old document's ids, so it is all discarded together with it.
    nodes_.clear();
    outgoing_ = QJsonArray();
    queuedText_.clear();
    fresh_.clear();
    inserted_.clear();
    fragments_ = message.value(u"fragments").toBool();
    selectionSet_ = false;
    parsedAhead_ = false;
    differs_ = false;
    document_ = std::move(document);
    token_ = message.value(u"token").toString();
    appliedSeq_ = message.value(u"seq").toInt();
    ApplyPageSelection(message.value(u"selection"));
    Adopt(*document_);
    // Replays only the stored messages that carry the new token. ApplyChanges then drops those
    // whose seq the snapshot already contains: with snapshot seq 7, messages 6 and 7 are dropped
    // and 8 is applied.
    std::vector<QJsonObject> early = std::move(early_);
    early_.clear();
    for (const QJsonObject& changes : early) {
        if (changes.value(u"token").toString() == token_) {
            ApplyChanges(changes);
        }
    }
    // Counted so that Resnapshot can tell when a new snapshot has arrived.
    ++snapshots_;
    emit snapshotTaken();
    emit progressed();
}

void LivePage::receiveChanges(const QString& json) {
    QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
    // A message with another token is kept for the snapshot it may belong to, up to 10000
    // messages; any beyond that are dropped. Kept messages whose token the next snapshot does not
    // carry are discarded there.
    if (message.value(u"token").toString() != token_) {
        constexpr size_t kMaxEarly = 10000;
        if (early_.size() < kMaxEarly) {
            early_.push_back(std::move(message));
        }
        return;
    }
    ApplyChanges(message);
}

void LivePage::ApplyChanges(const QJsonObject& message) {
    int seq = message.value(u"seq").toInt();
    // A repeated or older sequence number is ignored, so each message is applied at most once and
    // in increasing order.
    if (document_ == nullptr || seq <= appliedSeq_) {
        return;
    }
    const QJsonArray ops = message.value(u"ops").toArray();
    for (const QJsonValue& op : ops) {
        ApplyPageOperation(op.toArray());
    }
    if (!ops.isEmpty()) {
        // Counts only the messages that changed the tree, not those that changed just the
        // selection.
        ++pageTreeChanges_;
    }
    ApplyPageSelection(message.value(u"selection"));
    appliedSeq_ = seq;
    emit pageChanged();
    emit pageSelectionChanged();
    emit progressed();
}

void LivePage::receiveRequest(const QString& address, bool clicked) {
    emit requestMade(address, clicked);
}

void LivePage::receiveRefusal(const QString& address) {
    emit leaveRefused(address);
}

void LivePage::receiveLeave(const QString& address) {
    emit leaveAnnounced(address);
}

void LivePage::Skipped(const char* what, const QJsonArray& op) {
    ++skipped_;
    qCInfo(lcMirror) << "skipped" << what << "whose node is gone:"
                     << QJsonDocument(op).toJson(QJsonDocument::Compact).left(200);
}

html::Node* LivePage::NodeById(const QJsonValue& id) const {
    auto found = nodes_.find(IdOf(id));
    return found == nodes_.end() ? nullptr : found->second;
}

void LivePage::ApplyPageOperation(const QJsonArray& op) {
    // The operations are ["i", parent, before or 0, dump], ["r", id], ["t", id, text], ["a", id,
    // name, value] and ["f", id, dump]; any other kind is ignored.
    QString kind = op.at(0).toString();
    if (kind == u"i") {
        Node* parent = NodeById(op.at(1));
        Node* before = op.at(2).toDouble() != 0 ? NodeById(op.at(2)) : nullptr;
        html::Document* owner = parent != nullptr ? DocumentOf(*parent) : nullptr;
        // 0 means append at the end. A non-zero id that is not known is skipped rather than
        // appended in the wrong place.
        if (owner == nullptr || (op.at(2).toDouble() != 0 && before == nullptr)) {
            Skipped("an insertion", op);
            return;
        }
        std::unique_ptr<Node> node = DumpReader(op.at(3).toString()).ReadNode();
        // The raw pointer is taken before ownership moves, so the new subtree can be indexed after
        // the insert.
        Node* inserted = node.get();
        if (node == nullptr || !html::InsertPageNode(*owner, *parent, before, std::move(node))) {
            Skipped("an insertion", op);
            return;
        }
        // Nodes from the dump keep the ids it gave them; Register assigns a new id only to a node
        // with id 0.
        html::WalkPageTree(*inserted, [this](Node& added) { Register(added); });
    } else if (kind == u"r") {
        Node* node = NodeById(op.at(1));
        html::Document* owner = node != nullptr ? DocumentOf(*node) : nullptr;
        // A root or a detached node has no parent to be removed from, so it is skipped.
        if (owner == nullptr || node->parent() == nullptr) {
            Skipped("a removal", op);
            return;
        }
        // Unregisters while the node is still attached, so DocumentOf can still find the owner of
        // the frames it holds.
        Unregister(*node);
        html::RemovePageNode(*owner, *node);
    } else if (kind == u"t") {
        Node* node = NodeById(op.at(1));
        html::Document* owner = node != nullptr ? DocumentOf(*node) : nullptr;
        if (owner == nullptr || node->asText() == nullptr) {
            Skipped("a text change", op);
            return;
        }
        html::SetPageText(*owner, *node->asText(), ToU16(op.at(2).toString()));
    } else if (kind == u"a") {
        Node* node = NodeById(op.at(1));
        html::Document* owner = node != nullptr ? DocumentOf(*node) : nullptr;
        if (owner == nullptr || node->asElement() == nullptr) {
            Skipped("an attribute change", op);
            return;
        }
        // A value that is not a string passes nullopt in place of a value.
        html::SetPageAttribute(*owner, *node->asElement(), op.at(2).toString().toStdString(),
                               op.at(3).isString()
                                   ? std::optional<std::u16string>(ToU16(op.at(3).toString()))
                                   : std::nullopt);
    } else if (kind == u"f") {
        Node* node = NodeById(op.at(1));
        html::Document* owner = node != nullptr ? DocumentOf(*node) : nullptr;
        if (owner == nullptr || node->asElement() == nullptr) {
            Skipped("a frame's document", op);
            return;
        }
        ReplaceFrameDocument(*owner, *node->asElement(), op.at(2));
    }
}

void LivePage::ReplaceFrameDocument(html::Document& owner, html::Element& frame,
                                    const QJsonValue& dump) {
    // The old frame document's nodes leave the index before the new document arrives.
    for (const html::Frame& old : owner.frames()) {
        if (old.element == &frame && old.document != nullptr) {
            UnregisterDocument(*old.document);
        }
    }
    std::shared_ptr<html::Document> document =
        dump.isString() ? DumpReader(dump.toString()).ReadDocument(true) : nullptr;
    // A dump that is not a string, or cannot be read, leaves the frame with no document.
    if (document == nullptr) {
        owner.setFrameDocument(&frame, nullptr, false);
        return;
    }
    if (owner.setFrameDocument(&frame, document, true)) {
        Adopt(*document);
    }
}

void LivePage::ApplyPageSelection(const QJsonValue& selection) {
    QJsonArray points = selection.toArray();
    // While this is set, selectionChanged does not count the change as the model's own.
    applyingPage_ = true;
    if (points.size() == 4) {
        Node* start = NodeById(points.at(0));
        Node* end = NodeById(points.at(2));
        if (start != nullptr && end != nullptr &&
            document_->setSelection({start, points.at(1).toInt()}, {end, points.at(3).toInt()})) {
            applyingPage_ = false;
            return;
        }
    }
    // null clears the selection, and so do four points that cannot be set. A missing or malformed
    // value leaves the model's selection as it is.
    if (selection.isNull() || points.size() == 4) {
        document_->clearSelection();
    }
    applyingPage_ = false;
}

void LivePage::Register(html::Node& node) {
    // A node the model creates gets the next id of the model's own; nodes from the page keep the
    // ids they came with.
    if (node.pageId() == 0) {
        node.setPageId(nextId_++);
    }
    nodes_[node.pageId()] = &node;
}

void LivePage::Unregister(html::Node& node) {
    bool holdsFrames = false;
    html::WalkPageTree(node, [this, &holdsFrames](Node& gone) {
        auto found = nodes_.find(gone.pageId());
        // An entry is erased only while it still points at this node, so an id that now maps to
        // another node is kept.
        if (found != nodes_.end() && found->second == &gone) {
            nodes_.erase(found);
        }
        if (const Text* text = gone.asText()) {
            queuedText_.erase(text);
        }
        fresh_.erase(&gone);
        const Element* element = gone.asElement();
        holdsFrames = holdsFrames || (element != nullptr && (element->localName() == "iframe" ||
                                                             element->localName() == "frame"));
    });
    // The frame list is searched only when the subtree holds a frame element.
    html::Document* owner = holdsFrames ? DocumentOf(node) : nullptr;
    if (owner == nullptr) {
        return;
    }
    // The documents of the frames that go with the node go too.
    for (const html::Frame& frame : owner->frames()) {
        if (frame.document != nullptr && node.contains(frame.element)) {
            UnregisterDocument(*frame.document);
        }
    }
}

void LivePage::UnregisterDocument(html::Document& document) {
    Release(document);
    Node& root = document.root();
    for (int i = 0; i < root.childCount(); ++i) {
        Unregister(*root.child(i));
    }
}

QJsonValue LivePage::PlaceOf(html::Node& node) const {
    // Gives the next sibling's id, or 0 for the last child, in the same form that "i", "h" and "m"
    // use for their place; the node must have a parent.
    Node* next = node.parent()->child(node.index() + 1);
    return next != nullptr ? QJsonValue(static_cast<double>(next->pageId())) : QJsonValue(0);
}

// Forgets the queued change of each text in an inserted subtree. A change made after the insertion
// is sent then appends a new operation, instead of rewriting one queued before the insertion.
void LivePage::EndQueuedText(html::Node& node) {
    if (queuedText_.empty()) {
        return;
    }
    html::WalkPageTree(node, [this](Node& inside) {
        if (const Text* text = inside.asText()) {
            queuedText_.erase(text);
        }
    });
}

void LivePage::nodeInserted(html::Node& node) {
    EndQueuedText(node);
    // The whole subtree is indexed and marked fresh, but only its top is recorded; it all reaches
    // the page when CloseGroup runs.
    html::WalkPageTree(node, [this](Node& added) {
        Register(added);
        fresh_.insert(&added);
    });
    inserted_.push_back(&node);
}

void LivePage::nodeRemoving(html::Node& node) {
    // A fresh node never reached the page, so its removal is not sent. Unregister takes it out of
    // fresh_, and CloseGroup then passes over its entry in inserted_ without touching it.
    if (!fresh_.contains(&node)) {
        outgoing_.append(QJsonArray{QStringLiteral("r"), static_cast<double>(node.pageId())});
    }
    Unregister(node);
}

void LivePage::nodeMoved(html::Node& node) {
    if (fresh_.contains(&node)) {
        return; // it goes to the page where it stands when its group closes
    }
    // The nodes inserted before the move go as they stood before it: the moved node, which the
    // page still has where it was, is left out of them.
    CloseGroup(&node);
    // The move is sent as ["m", id, new parent, place], where place is the id of the sibling now
    // after it, or 0.
    outgoing_.append(QJsonArray{QStringLiteral("m"), static_cast<double>(node.pageId()),
                                static_cast<double>(node.parent()->pageId()), PlaceOf(node)});
}

void LivePage::textChanged(html::Text& text) {
    if (fresh_.contains(&text)) {
        return; // it goes to the page with its data when its group closes
    }
    QJsonArray op{QStringLiteral("t"), static_cast<double>(text.pageId()), FromU16(text.data())};
    // The operations between the queued change and this one do not read the text's data.
    auto [queued, added] = queuedText_.try_emplace(&text, outgoing_.size());
    if (added) {
        outgoing_.append(op);
    } else {
        outgoing_.replace(queued->second, op);
    }
}

// Turns each recorded top node that is still fresh, under a parent that is not fresh, into a run
// of adjacent fresh siblings sent as one placement. With children [a, N1, N2, b], where N1 and N2
// are fresh, the run is [N1, N2] placed before b.
void LivePage::CloseGroup(const html::Node* moving) {
    std::unordered_set<const Node*> queued;
    const auto inRun = [&](const Node* node) {
        // The moving node counts as part of the run so the run is not split around it, but it is
        // left out of what is sent, because the page still has it in its old place.
        return node != nullptr && (node == moving || fresh_.contains(node));
    };
    for (Node* node : inserted_) {
        // Nodes inside a new node go with it.
        if (!fresh_.contains(node) || queued.contains(node) || node->parent() == nullptr ||
            fresh_.contains(node->parent()) || DocumentOf(*node) == nullptr) {
            // Runs already queued, nodes inside a fresh parent, and nodes no longer in an adopted
            // tree are all passed over.
            continue;
        }
        Node& parent = *node->parent();
        int index = node->index();
        while (inRun(parent.child(index - 1))) {
            --index;
        }
        std::vector<const Node*> run;
        for (; inRun(parent.child(index)); ++index) {
            if (parent.child(index) != moving) {
                run.push_back(parent.child(index));
                queued.insert(parent.child(index));
            }
        }
        QueueRun(parent, run, parent.child(index), moving);
    }
    fresh_.clear();
    inserted_.clear();
}

void LivePage::QueueRun(const html::Node& parent, const std::vector<const html::Node*>& run,
                        const html::Node* before, const html::Node* moving) {
    // Every operation of the run uses the same place, so each one lands before the same sibling,
    // in the run's order.
    const double parentId = static_cast<double>(parent.pageId());
    const QJsonValue place =
        before != nullptr ? QJsonValue(static_cast<double>(before->pageId())) : QJsonValue(0);
    // Both the fragment and DumpTree leave out the moving node.
    FragmentHtml fragment(moving);
    const auto queueFragment = [&] {
        if (fragment.empty()) {
            return;
        }
        // The first id, then each as its difference from the one before: the ids of a run are
        // mostly consecutive.
        QJsonArray ids;
        std::int64_t previous = 0;
        for (std::int64_t id : fragment.ids()) {
            ids.append(static_cast<double>(id - previous));
            previous = id;
        }
        outgoing_.append(QJsonArray{QStringLiteral("h"), parentId, place,
                                    QString::fromStdU16String(fragment.html()), ids});
        fragment.Clear();
    };
    for (const Node* node : run) {
        // Consecutive nodes that the fragment accepts go as one "h" operation. A refused node
        // closes the fragment and is sent on its own as "i" with its dump, which keeps the run's
        // order.
        if (fragments_ && fragment.Append(*node)) {
            continue;
        }
        queueFragment();
        outgoing_.append(
            QJsonArray{QStringLiteral("i"), parentId, place, DumpTree(*node, nullptr, moving)});
    }
    queueFragment();
}

void LivePage::selectionChanged() {
    // Only selections the model set itself are sent to the page as ones to apply.
    if (!applyingPage_) {
        selectionSet_ = true;
    }
}

// Runs a nested event loop that ignores user input, checks done at each progressed signal, and
// stops after timeoutMs_. The final check lets a condition met just as the timer fires still
// count. Other queued events, page answers among them, run inside the loop.
bool LivePage::WaitUntil(const std::function<bool()>& done) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &LivePage::progressed, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    timer.start(timeoutMs_);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done();
}

bool LivePage::RunScript(const QString& script, QJsonObject& result) {
    // The answer lives on the heap, so a callback that arrives after a timeout writes into it
    // rather than into a returned stack frame.
    auto answer = std::make_shared<std::optional<QString>>();
    QPointer<LivePage> self(this);
    page_.runJavaScript(script, QWebEngineScript::ApplicationWorld,
                        [answer, self](const QVariant& value) {
                            *answer = value.toString();
                            if (self != nullptr) {
                                emit self->progressed();
                            }
                        });
    if (!WaitUntil([&] { return answer->has_value(); })) {
        return false;
    }
    result = QJsonDocument::fromJson((*answer)->toUtf8()).object();
    // An empty answer, or one that is not a JSON object, counts as a failure.
    return !result.isEmpty();
}

bool LivePage::Sync() {
    QJsonObject answer;
    // Asks the page for its latest sequence number, then waits until the change messages up to it
    // have been applied here; a new token in the meantime fails.
    if (document_ == nullptr ||
        !RunScript(QStringLiteral("window.qnMirror ? qnMirror.sync() : ''"), answer) ||
        answer.value(u"token").toString() != token_) {
        return false;
    }
    QString token = token_;
    int seq = answer.value(u"seq").toInt();
    return WaitUntil([&] { return token_ != token || appliedSeq_ >= seq; }) && token_ == token;
}

bool LivePage::Send() {
    if (document_ == nullptr) {
        return false;
    }
    // Each hand-over costs the page a layout: a short run hands over only at its closing Flush,
    // a long one at times that lie ever further apart.
    if (!run_.isValid()) {
        run_.start();
        nextHandOverMs_ = kFirstHandOverMs;
    }
    // A page busy with a hand-over takes the changes since in one batch with the next one; the
    // changes parsed ahead cost it no layout and go at every Send.
    const qint64 elapsed = run_.elapsed();
    // While a hand-over is unanswered, nothing is sent: the changes stay queued and go with the
    // next one.
    if (unansweredHandOvers_ != 0) {
        return true;
    }
    if (elapsed >= nextHandOverMs_ && HasChanges()) {
        SendQueue(Handing::Apply);
        // After a hand-over at 3000 ms the next falls due at 5000; from 2000 ms of run time on,
        // the gap stays at 2000.
        nextHandOverMs_ = elapsed + std::min(elapsed, kLongestHandOverGapMs);
    } else if (HasQueue()) {
        SendQueue(Handing::ParseAhead);
    }
    return true;
}

bool LivePage::Flush() {
    // Ends the run, so the next Send starts a new hand-over schedule.
    run_.invalidate();
    if (document_ == nullptr) {
        return false;
    }
    // With nothing queued, no answer outstanding and no known difference, there is nothing to
    // check.
    if (!HasChanges() && unanswered_ == 0 && !differs_) {
        return true;
    }
    const QString token = token_;
    SendQueue(Handing::ApplyWithDigest);
    // The page answers in the order of the sends: the last answer comes after all the others.
    if (!WaitUntil([&] { return unanswered_ == 0 || token_ != token; }) || token_ != token ||
        lastAnswer_.value(u"token").toString() != token) {
        return false;
    }
    if (!differs_) {
        const int seq = lastAnswer_.value(u"seq").toInt();
        if (!WaitUntil([&] { return token_ != token || appliedSeq_ >= seq; }) || token_ != token) {
            return false;
        }
        // The page gives its digest only when it changed on its own since it last gave one: the
        // model's changes alone reach it as the model made them.
        const QJsonValue digest = lastAnswer_.value(u"digest");
        // A null digest means the page did not change on its own, so the model's view is accepted
        // without hashing.
        if (digest.isNull() ||
            static_cast<std::uint32_t>(digest.toDouble()) == TreeDigest(*document_)) {
            return true;
        }
    }
    qCInfo(lcMirror) << "the page differs from its model; taking a new snapshot";
    return Resnapshot();
}

void LivePage::SendQueue(Handing handing) {
    // Pending insertions are queued first, so they leave with this message.
    CloseGroup(nullptr);
    const bool ahead = handing == Handing::ParseAhead;
    QJsonArray selection;
    // A parse-ahead message carries no selection and keeps selectionSet_, so the next real
    // hand-over still sends the selection.
    if (!ahead && document_->selectionType() != html::SelectionType::None) {
        html::Boundary start = document_->selectionStart();
        html::Boundary end = document_->selectionEnd();
        selection = {static_cast<double>(start.node->pageId()), start.offset,
                     static_cast<double>(end.node->pageId()), end.offset};
    }
    QJsonObject message{
        {QStringLiteral("token"), token_},
        {QStringLiteral("ops"), outgoing_},
        {QStringLiteral("select"), selectionSet_ && !ahead},
        {QStringLiteral("selection"), selection.isEmpty() ? QJsonValue() : QJsonValue(selection)},
        {QStringLiteral("scroll"), true},
        {QStringLiteral("ahead"), ahead},
        {handing == Handing::ApplyWithDigest ? QStringLiteral("lazyDigest")
                                             : QStringLiteral("noDigest"),
         true}};
    outgoing_ = QJsonArray();
    queuedText_.clear();
    selectionSet_ = selectionSet_ && ahead;
    parsedAhead_ = ahead;
    const QString script =
        QStringLiteral("window.qnMirror ? qnMirror.apply(%1) : ''")
            .arg(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    // Every send awaits an answer; only those that are not parse-ahead count as hand-overs that
    // hold back Send.
    ++unanswered_;
    unansweredHandOvers_ += ahead ? 0 : 1;
    QPointer<LivePage> self(this);
    page_.runJavaScript(script, QWebEngineScript::ApplicationWorld,
                        [self, token = token_, ahead](const QVariant& value) {
                            if (self != nullptr) {
                                self->ReceiveAnswer(token, value.toString(), ahead);
                            }
                        });
}

void LivePage::ReceiveAnswer(const QString& token, const QString& text, bool ahead) {
    // The counters drop for every answer, whatever its token, so waits on them always end.
    --unanswered_;
    unansweredHandOvers_ -= ahead ? 0 : 1;
    // Answers about a document the model no longer holds tell nothing about the current one.
    if (token == token_) {
        lastAnswer_ = QJsonDocument::fromJson(text.toUtf8()).object();
        const int skipped = lastAnswer_.value(u"skipped").toInt();
        if (lastAnswer_.value(u"token").toString() != token_) {
            qCInfo(lcMirror) << "the page no longer shows the document of the model's changes";
        } else if (skipped > 0) {
            qCInfo(lcMirror) << "the page skipped" << skipped << "of the model's changes";
            skipped_ += skipped;
            // Skipped changes mark the page as different, which makes the next Flush take a new
            // snapshot.
            differs_ = true;
        }
    }
    emit progressed();
}

bool LivePage::Resnapshot() {
    int before = snapshots_;
    RequestSnapshot();
    // Fails on a timeout, and also when the snapshot cannot be read, because the counter then
    // never moves.
    return WaitUntil([&] { return snapshots_ != before; });
}

QJsonObject LivePage::ModelDump() const {
    // The model's tree in the page script's dump form, with frame documents included; empty with
    // no document.
    return document_ != nullptr ? DumpDocument(*document_) : QJsonObject();
}

QJsonObject LivePage::PageDump() {
    QJsonObject dump;
    // The page's own dump, read through RunScript; empty when the script fails, times out or gives
    // no object.
    if (!RunScript(QStringLiteral("window.qnMirror ? qnMirror.dump() : ''"), dump)) {
        return {};
    }
    return dump;
}

} // namespace platform::webhost
