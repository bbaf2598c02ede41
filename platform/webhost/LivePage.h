#pragma once

#include "platform/html/ChangeObserver.h"
#include "platform/html/HtmlDocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class QWebEnginePage;

namespace platform::webhost {

// The HTML model of a live page, kept in step with it both ways without reloading it.
//
// When a document is ready, the page script (in its own world) sends a snapshot of the node tree,
// an id per node; the model is built from it, one model node per page node with the same id (the
// doctype apart). From then on the page sends its changes by id as they happen (a mutation
// observer), and the selection when it moves; they are applied to the model with every live range
// following. The model's own changes (annotation, removal) are taken as they happen and carried
// to the page at Send() and Flush(), inserted nodes as trees with fresh ids, together with the
// model's selection when it was set. After each Flush the page's digest of its tree is compared
// with the model's: when they differ, or a change met a node that was gone, the page is snapshot
// anew and the model replaced (snapshotTaken; ranges on the old model must be prepared again).
//
// The page answers through the event loop: Sync and Flush wait in a bounded loop that takes no
// user input, and return false when the page did not answer in time.
//
// A page that only reports clicks (mirrored false) keeps no model: its page script reports the
// clicks on own-scheme links and takes no snapshot and no change, so the page pays nothing for a
// mirror it does not need.
class LivePage : public QObject, private html::ChangeObserver {
    Q_OBJECT
    // Read by the page script when it starts.
    Q_PROPERTY(bool mirrored READ mirrored CONSTANT)
public:
    explicit LivePage(QWebEnginePage& page, bool mirrored = true);
    ~LivePage() override;

    bool mirrored() const { return mirrored_; }

    // The model; null before the first snapshot of the current document.
    const std::shared_ptr<html::Document>& document() const { return document_; }

    // Brings every change the page made so far into the model.
    bool Sync();
    // Hands the model's changes over to the page without waiting for it: the page applies them
    // while the caller goes on. A run of Sends up to a Flush hands over first a second and a half
    // after its first Send and then at times that lie ever further apart (at most two seconds),
    // each layout of the page costing more than applying the changes; a shorter run leaves
    // everything to its Flush. Between hand-overs each Send carries the changes to the page, to
    // be parsed there while the caller goes on and applied with the next hand-over. While the
    // page has not answered the last hand-over, the changes stay queued and go with the next
    // one, so that a busy page takes larger batches rather than falling further behind. What the
    // page reports (changes it had to skip) is acted on at the next Flush.
    bool Send();
    // Carries the model's changes to the page and waits until the page applied them and every
    // earlier send; a page that differs from the model then is snapshot anew.
    bool Flush();
    // Replaces the model by a new snapshot of the page.
    bool Resnapshot();

    // The model in the page script's dump form (url, doctype, children with ids, frames), for
    // comparing with the page's own dump.
    QJsonObject ModelDump() const;
    // The page's dump of itself, taken after its pending changes were sent; empty on time-out.
    QJsonObject PageDump();

    // How many messages of the page's own changes to its tree reached the model (a selection
    // that moved alone counts none).
    int pageTreeChanges() const { return pageTreeChanges_; }
    // How many changes were skipped because their node was gone, since the page was created.
    int skippedChanges() const { return skipped_; }
    // How long Sync and Flush wait for the page.
    void setTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

signals:
    // A new model replaced the old one (a new document, or a re-snapshot).
    void snapshotTaken();
    // Changes of the page (or its selection) reached the model.
    void pageChanged();
    // The page's selection reached the model.
    void pageSelectionChanged();
    // An address of the own schemes: a link the user clicked (clicked, as written in the link),
    // or a script's navigation. On a page from the disk also a link to a site that the user
    // clicked (clicked, the whole address) and that would open a new window, which such a page
    // does not open itself.
    void requestMade(const QString& address, bool clicked);
    // A page from the disk was kept from leaving for the address: its script, a refresh or a
    // timer started the navigation, not the user; or the address is of a document the page made
    // itself, or of a site in a window the page opened.
    void leaveRefused(const QString& address);
    // A page from the disk is about to leave for the address because the user clicked a link or
    // a form's button on it.
    void leaveAnnounced(const QString& address);
    // Internal: something arrived that a waiting loop may be waiting for.
    void progressed();

public slots:
    // Called by the page script through the web channel.
    void receiveReady(const QString& token);
    void receiveChanges(const QString& json);
    void receiveRequest(const QString& address, bool clicked);
    void receiveRefusal(const QString& address);
    void receiveLeave(const QString& address);

private:
    // html::ChangeObserver: the model's changes as they happen.
    void nodeInserted(html::Node& node) override;
    void nodeRemoving(html::Node& node) override;
    void nodeMoved(html::Node& node) override;
    void textChanged(html::Text& text) override;
    void selectionChanged() override;

    // Asks the page for a snapshot; it replaces the model when it comes.
    void RequestSnapshot();
    void ApplySnapshot(const QString& snapshot);
    void ApplyChanges(const QJsonObject& message);
    bool HasQueue() const { return !outgoing_.isEmpty() || !inserted_.empty(); }
    // Whether a hand-over has something to carry or apply.
    bool HasChanges() const { return HasQueue() || selectionSet_ || parsedAhead_; }
    // Queues the nodes inserted since the last group closed, as they stand: each run of new
    // siblings goes as one operation (HTML the page parses, where the page can and the nodes
    // allow, else one dumped tree a node). moving, when given, is an older node that has just
    // moved and is still where it was in the page: it is left out of the runs and their trees.
    void CloseGroup(const html::Node* moving);
    void QueueRun(const html::Node& parent, const std::vector<const html::Node*>& run,
                  const html::Node* before, const html::Node* moving);
    // How the page takes a sent queue: parsed ahead and held until the next hand-over applies it
    // (no layout of the page meanwhile), applied, or applied with the digest that Flush compares.
    enum class Handing { ParseAhead, Apply, ApplyWithDigest };
    // Sends the queued changes, and the selection unless they are only parsed ahead.
    void SendQueue(Handing handing);
    // The page's answer to a send made while the model held the document of the token.
    void ReceiveAnswer(const QString& token, const QString& text, bool ahead);
    // Runs a script in the program's world and waits for its text result.
    bool RunScript(const QString& script, QJsonObject& result);
    bool WaitUntil(const std::function<bool()>& done);

    void ApplyPageOperation(const QJsonArray& op);
    void ApplyPageSelection(const QJsonValue& selection);
    std::unique_ptr<html::Node> BuildNode(const QJsonArray& entry, bool registered);
    // Takes the nodes of a document and of the documents in its frames into nodes_ and observes
    // the documents' changes; Release stops observing them.
    void Adopt(html::Document& document);
    void Release(html::Document& document);
    // The model document (the page's or a frame's) that holds the node; null when none.
    html::Document* DocumentOf(const html::Node& node) const;
    void ReplaceFrameDocument(html::Document& owner, html::Element& frame, const QJsonValue& dump);
    void Register(html::Node& node);
    // Forgets the ids (and queued text changes) of the node, its subtree and the documents of the
    // frames in it.
    void Unregister(html::Node& node);
    void UnregisterDocument(html::Document& document);
    html::Node* NodeById(const QJsonValue& id) const;
    QJsonValue PlaceOf(html::Node& node) const;
    void Skipped(const char* what, const QJsonArray& op);
    // The node and its subtree were inserted: their later text changes queue anew.
    void EndQueuedText(html::Node& node);

    QWebEnginePage& page_;
    const bool mirrored_;
    std::shared_ptr<html::Document> document_;
    std::unordered_map<std::int64_t, html::Node*> nodes_;
    // The document node of each model document (the page's and its frames') -> its document.
    std::unordered_map<const html::Node*, html::Document*> roots_;
    QString token_;
    int appliedSeq_ = 0;
    int snapshots_ = 0;
    // Changes of a document whose snapshot has not come yet, replayed after it.
    std::vector<QJsonObject> early_;
    QJsonArray outgoing_;
    // Where in outgoing_ the queued text change of a text node stands: a later change of the node
    // replaces it rather than adding another, until the node leaves the model or is inserted
    // again.
    std::unordered_map<const html::Text*, qsizetype> queuedText_;
    // The nodes the model inserted since the queue's last group closed (with their subtrees),
    // and the inserted nodes in order: the page gets them as they stand when the group closes,
    // so their later changes need no operations of their own.
    std::unordered_set<const html::Node*> fresh_;
    std::vector<html::Node*> inserted_;
    // The page parses HTML fragments (a page's policy may forbid it).
    bool fragments_ = false;
    bool selectionSet_ = false;
    // The page holds changes parsed ahead that the next hand-over applies.
    bool parsedAhead_ = false;
    bool applyingPage_ = false;
    // Since the first Send after the last Flush, and when the next hand-over is due.
    QElapsedTimer run_;
    qint64 nextHandOverMs_ = 0;
    // Sends the page has not answered yet, and those of them that it applies; the last answer
    // that came.
    int unanswered_ = 0;
    int unansweredHandOvers_ = 0;
    QJsonObject lastAnswer_;
    // An answer since the last snapshot showed that the page differs from the model.
    bool differs_ = false;
    std::int64_t nextId_ = std::int64_t{1} << 40; // the page numbers its own nodes from 1
    int skipped_ = 0;
    int pageTreeChanges_ = 0;
    int timeoutMs_ = 10000;
};

// The FNV-1a digest of a model tree that the page script computes of the page.
std::uint32_t TreeDigest(const html::Document& document);

} // namespace platform::webhost
