// The program's script in every page, run in its own world (the page's script cannot see it, nor
// it the page's). It mirrors the page into the program's model: a snapshot of the node tree with an
// id per node, then the page's changes by id, and it applies the model's changes to the page.
(function () {
    "use strict";
    if (window.qnMirror !== undefined) {
        return;
    }
    const MAX_DUMP = 32 * 1024 * 1024; // UTF-16 units: 64 MiB
    const ids = new WeakMap();
    const byId = new Map(); // only nodes the model holds: the ids of nodes that leave it go
    let inModel = new WeakSet();
    let modelParent = new WeakMap(); // node -> the parent under which the model holds it
    const watched = new WeakSet(); // documents the observer sees: the page's and its frames'
    const frameDocuments = new WeakMap(); // frame element -> the document the model holds for it
    const token = String(Date.now()) + "." + String(Math.random()).slice(2);
    let nextId = 1;
    let seq = 0;
    let host = null;
    let observer = null;
    let pending = [];
    let missed = 0;
    // The page's tree changed on its own since it last gave its digest (or the snapshot).
    let changedSinceDigest = false;
    let lastSelection = "null";
    let snapshotGiven = false;

    function idOf(node) {
        let id = ids.get(node);
        if (id === undefined) {
            id = nextId++;
            ids.set(node, id);
        }
        byId.set(id, node);
        return id;
    }

    function setId(node, id) {
        ids.set(node, id);
        byId.set(id, node);
    }

    // Element 1, text 3, comment 8; every other kind is written as an empty comment.
    function kindOf(node) {
        const type = node.nodeType;
        return type === 1 ? 1 : type === 3 || type === 4 ? 3 : 8;
    }

    function dataOf(node) {
        return node.nodeType === 3 || node.nodeType === 4 || node.nodeType === 8 ? node.data : "";
    }

    function doctypeText(doctype) {
        if (!doctype) {
            return "";
        }
        let text = "<!DOCTYPE " + doctype.name;
        if (doctype.publicId) {
            text += ' PUBLIC "' + doctype.publicId + '"';
        }
        if (doctype.systemId) {
            text += (doctype.publicId ? ' "' : ' SYSTEM "') + doctype.systemId + '"';
        }
        return text + ">";
    }

    // A frame's document when this world may read it (same origin), else null.
    function frameDocumentOf(frame) {
        try {
            return frame.contentDocument;
        } catch (e) {
            return null;
        }
    }

    function isFrame(node) {
        return node.nodeType === 1 && (node.localName === "iframe" || node.localName === "frame");
    }

    // The page as JSON in the form in which the program writes its model, frames with their
    // documents, for comparing the two; it changes nothing.
    function dumpNode(node) {
        const id = ids.get(node) || 0;
        const kind = kindOf(node);
        if (kind !== 1) {
            return [id, kind, dataOf(node)];
        }
        const attributes = [];
        for (const attribute of node.attributes) {
            attributes.push(attribute.name, attribute.value);
        }
        const children = [];
        for (let child = node.firstChild; child; child = child.nextSibling) {
            children.push(dumpNode(child));
        }
        const name = node.localName.toLowerCase();
        const entry = [id, 1, name, attributes, children];
        if (isFrame(node)) {
            const frameDocument = frameDocumentOf(node);
            entry.push(frameDocument ? dumpDocument(frameDocument) : null);
        }
        return entry;
    }

    function dumpDocument(doc) {
        const children = [];
        for (let child = doc.firstChild; child; child = child.nextSibling) {
            if (child.nodeType !== 10) {
                children.push(dumpNode(child));
            }
        }
        return {url: doc.URL, doctype: doctypeText(doc.doctype), children: children};
    }

    // The page in the compact form that the program reads: numbers end with ","; a text is its
    // length in UTF-16 units, ",", then the text as it is. An element is "E", its id, name,
    // attribute count, the names and values, its children, "." and, for a frame in a dump with
    // frames, "F" and the frame's document or "N" when it cannot be read; a text node is "T", id
    // and data; a comment (and any other kind, empty) "C", id and data. A node whose id is one
    // more than the id before it in the dump (the first: 1) has its letter in lower case and no
    // id: a first snapshot numbers the nodes in this order. A document is its address, its
    // doctype, its children and ".". withFrames writes the frames' documents, which
    // become the model's (their changes are observed from then on).
    let out = "";
    let lastId = 0;

    function writeText(value) {
        out += value.length + "," + value;
    }

    function writeNode(node, withFrames) {
        const id = idOf(node);
        inModel.add(node);
        modelParent.set(node, node.parentNode);
        const type = node.nodeType;
        const next = id === lastId + 1;
        lastId = id;
        if (type === 3 || type === 4) {
            out += next ? "t" : "T" + id + ",";
            writeText(node.data);
            return;
        }
        if (type !== 1) {
            out += next ? "c" : "C" + id + ",";
            writeText(type === 8 ? node.data : "");
            return;
        }
        const name = node.localName.toLowerCase();
        out += next ? "e" : "E" + id + ",";
        writeText(name);
        const attributes = node.attributes;
        const count = attributes.length;
        out += count + ",";
        for (let i = 0; i < count; i++) {
            const attribute = attributes[i];
            writeText(attribute.name);
            writeText(attribute.value);
        }
        for (let child = node.firstChild; child; child = child.nextSibling) {
            writeNode(child, withFrames);
        }
        out += ".";
        if (withFrames && (name === "iframe" || name === "frame")) {
            const frameDocument = frameDocumentOf(node);
            if (frameDocument) {
                track(node, frameDocument);
                out += "F";
                writeDocument(frameDocument, true);
            } else {
                out += "N";
            }
        }
    }

    function writeDocument(doc, withFrames) {
        writeText(doc.URL);
        writeText(doctypeText(doc.doctype));
        for (let child = doc.firstChild; child; child = child.nextSibling) {
            if (child.nodeType !== 10) {
                writeNode(child, withFrames);
            }
        }
        out += ".";
    }

    function compact(write) {
        out = "";
        lastId = 0;
        write();
        const written = out;
        out = "";
        return written;
    }

    // FNV-1a over the tree: kinds, names, attributes, data and ids, as the program computes it.
    function digestOf(doc) {
        settle();
        let hash = 0x811c9dc5;
        function feed(text) {
            for (let i = 0; i < text.length; i++) {
                hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193) >>> 0;
            }
            hash = Math.imul(hash ^ 0xffff, 0x01000193) >>> 0;
        }
        function walk(node) {
            const kind = kindOf(node);
            feed(String(kind) + ":" + String(ids.get(node) || 0));
            if (kind !== 1) {
                feed(dataOf(node));
                return;
            }
            feed(node.localName.toLowerCase());
            for (const attribute of node.attributes) {
                feed(attribute.name);
                feed(attribute.value);
            }
            for (let child = node.firstChild; child; child = child.nextSibling) {
                walk(child);
            }
            const frameDocument = frameDocuments.get(node);
            if (frameDocument) {
                feed("#");
                walkDocument(frameDocument);
            }
            feed("/");
        }
        function walkDocument(d) {
            for (let child = d.firstChild; child; child = child.nextSibling) {
                if (child.nodeType !== 10) {
                    walk(child);
                }
            }
        }
        walkDocument(doc);
        return hash;
    }

    // The node and its subtree leave the model: their ids are dropped (a node that comes back is
    // sent as a new one, with a new id).
    function forget(node) {
        inModel.delete(node);
        modelParent.delete(node);
        const id = ids.get(node);
        if (id !== undefined) {
            ids.delete(node);
            byId.delete(id);
        }
        const frameDocument = frameDocuments.get(node);
        if (frameDocument) {
            frameDocuments.delete(node);
            forget(frameDocument);
        }
        for (let child = node.firstChild; child; child = child.nextSibling) {
            forget(child);
        }
    }

    // The document shown in a frame becomes the model's: its changes are observed, and the
    // documents its own frames load are reported.
    function track(frame, frameDocument) {
        frameDocuments.set(frame, frameDocument);
        watch(frameDocument);
    }

    function watch(doc) {
        if (!observer || watched.has(doc)) {
            return;
        }
        watched.add(doc);
        observer.observe(doc, {childList: true, subtree: true, attributes: true,
                               attributeOldValue: false, characterData: true});
        doc.addEventListener("load", frameLoaded, true);
    }

    // A frame of the model loaded a document: the model's frame document is replaced by it
    // (by nothing when it cannot be read).
    function frameLoaded(event) {
        const frame = event.target;
        if (!frame || !isFrame(frame)) {
            return;
        }
        take(observer.takeRecords());
        if (!inModel.has(frame)) {
            return;
        }
        const old = frameDocuments.get(frame);
        if (old) {
            frameDocuments.delete(frame);
            forget(old);
        }
        const frameDocument = frameDocumentOf(frame);
        if (frameDocument) {
            track(frame, frameDocument);
        }
        pending.push(["f", ids.get(frame),
                      frameDocument ? compact(() => writeDocument(frameDocument, true)) : null]);
        send();
    }

    // Nodes of the model that the page moved into a new subtree (an editor splitting a text node
    // and moving a part into a new element) leave the model before the subtree is sent with them.
    function takeBack(node) {
        for (let child = node.firstChild; child; child = child.nextSibling) {
            if (inModel.has(child)) {
                pending.push(["r", ids.get(child)]);
                forget(child);
            } else {
                takeBack(child);
            }
        }
    }

    // The page's changes since the last records, as operations by id on the model.
    function take(records) {
        settle();
        for (const record of records) {
            const target = record.target;
            if (record.type === "characterData") {
                if (inModel.has(target)) {
                    pending.push(["t", ids.get(target), dataOf(target)]);
                }
            } else if (record.type === "attributes") {
                if (inModel.has(target) && !record.attributeNamespace) {
                    pending.push(["a", ids.get(target), record.attributeName,
                                  target.getAttribute(record.attributeName)]);
                }
            } else {
                // The records are read against the tree as it is now, which an earlier record's
                // insertion may already have sent: a node counts as removed only from where the
                // model holds it.
                for (const node of record.removedNodes) {
                    if (inModel.has(node) && modelParent.get(node) === target) {
                        pending.push(["r", ids.get(node)]);
                        forget(node);
                    }
                }
                // From the last to the first, so that the node before which each goes is found
                // at once when many were added together: the one sent just before it.
                const added = record.addedNodes;
                for (let i = added.length - 1; i >= 0; i--) {
                    const node = added[i];
                    if (inModel.has(node) || node.parentNode !== target || !inModel.has(target) ||
                        node.nodeType === 10) {
                        continue;
                    }
                    let before = node.nextSibling;
                    while (before && !(inModel.has(before) && modelParent.get(before) === target)) {
                        before = before.nextSibling;
                    }
                    takeBack(node);
                    pending.push(["i", ids.get(target), before ? ids.get(before) : 0,
                                  compact(() => writeNode(node, false))]);
                }
            }
        }
    }

    function selectionOf() {
        settle();
        const selection = document.getSelection();
        if (!selection || selection.rangeCount === 0) {
            return null;
        }
        const range = selection.getRangeAt(0);
        if (!inModel.has(range.startContainer) || !inModel.has(range.endContainer)) {
            return null;
        }
        return [ids.get(range.startContainer), range.startOffset, ids.get(range.endContainer),
                range.endOffset];
    }

    // Sends what the page changed (and the selection, when it moved); returns the message's
    // number, which the program waits for.
    function send() {
        if (observer) {
            take(observer.takeRecords());
        }
        const selection = JSON.stringify(selectionOf());
        if (pending.length === 0 && selection === lastSelection) {
            return seq;
        }
        lastSelection = selection;
        changedSinceDigest = changedSinceDigest || pending.length > 0;
        seq++;
        host.receiveChanges(JSON.stringify({token: token, seq: seq, ops: pending,
                                            selection: JSON.parse(selection)}));
        pending = [];
        return seq;
    }

    // The whole document: a line of JSON (token, number, selection), then the document in the
    // compact form. The program asks for it (a script's result reaches it faster than a channel
    // message).
    function snapshot() {
        snapshotGiven = true;
        if (observer) {
            observer.takeRecords();
        }
        pending = [];
        seq++;
        // The model is replaced: it holds what the snapshot writes, with the ids written.
        byId.clear();
        unsettled = [];
        parsedAhead = [];
        inModel = new WeakSet();
        modelParent = new WeakMap();
        changedSinceDigest = false;
        const doc = compact(() => writeDocument(document, true));
        const selection = selectionOf();
        lastSelection = JSON.stringify(selection);
        if (doc.length > MAX_DUMP) {
            return JSON.stringify({token: token, seq: seq, tooLarge: true}) + "\n";
        }
        return JSON.stringify({token: token, seq: seq, selection: selection,
                               fragments: parsesFragments()}) + "\n" + doc;
    }

    function build(entry, doc) {
        let node;
        if (entry[1] === 1) {
            node = doc.createElement(entry[2]);
            const attributes = entry[3];
            for (let i = 0; i + 1 < attributes.length; i += 2) {
                try {
                    node.setAttribute(attributes[i], attributes[i + 1]);
                } catch (e) {
                    missed++;
                }
            }
            for (const child of entry[4]) {
                const built = build(child, doc);
                node.appendChild(built);
                modelParent.set(built, node);
            }
        } else if (entry[1] === 3) {
            node = doc.createTextNode(entry[2]);
        } else {
            node = doc.createComment(entry[2]);
        }
        setId(node, entry[0]);
        inModel.add(node);
        return node;
    }

    // Whether this world may parse HTML (a page's policy may forbid it).
    function parsesFragments() {
        try {
            const holder = document.createElement("div");
            holder.innerHTML = "<i>x</i>";
            return holder.childNodes.length === 1;
        } catch (e) {
            return false;
        }
    }

    // Gives the parsed node and its subtree the ids in document order from ids[next]; returns the
    // index after the last one it took.
    function identify(node, parent, ids, next) {
        setId(node, ids[next++]);
        inModel.add(node);
        modelParent.set(node, parent);
        for (let child = node.firstChild; child; child = child.nextSibling) {
            next = identify(child, node, ids, next);
        }
        return next;
    }

    // The HTML of a message's "h" operations, parsed at once: a template around each one's nodes,
    // whose content is inserted as one fragment, in order ({content, nodes}). The program writes
    // only what parses back into the nodes it has. The parsed nodes get their ids later (settle),
    // at the next read of the page's ids or when the page is idle: the page shows them first.
    let parsed = [];
    let nextParsed = 0;
    // Inserted parsed nodes without their ids yet: [parent, nodes, ids].
    let unsettled = [];
    // Parsed nodes that did not match their ids (left out of the model): reported with the next
    // answer as skipped changes, which takes a new snapshot.
    let mismatched = 0;

    function settle() {
        const waiting = unsettled;
        unsettled = [];
        for (const [parent, nodes, ids] of waiting) {
            if (!identifyAll(parent, nodes, ids)) {
                mismatched++;
            }
        }
    }

    // Messages parsed ahead, applied before the next message that is applied: [ops, parsed].
    let parsedAhead = [];

    function parseHtmlOperations(ops) {
        let html = "";
        for (const op of ops) {
            if (op[0] === "h") {
                html += "<template>" + op[3] + "</template>";
            }
        }
        if (html === "") {
            return [];
        }
        const holder = document.createElement("div");
        holder.innerHTML = html;
        const contents = [];
        for (let wrapper = holder.firstChild; wrapper; wrapper = wrapper.nextSibling) {
            // The program writes an empty comment between two texts, which the parser would
            // join; it writes no other comments, and none inside an element.
            const content = wrapper.content;
            const nodes = [];
            for (let node = content.firstChild; node;) {
                const next = node.nextSibling;
                if (node.nodeType === 8) {
                    node.remove();
                } else {
                    nodes.push(node);
                }
                node = next;
            }
            contents.push({content: content, nodes: nodes});
        }
        return contents;
    }

    // Applies the operations with the nodes parsed for them; gives how many it skipped.
    function applyAll(ops, parsedNodes) {
        parsed = parsedNodes;
        nextParsed = 0;
        let skipped = 0;
        for (const op of ops) {
            if (!apply(op)) {
                skipped++;
            }
        }
        parsed = [];
        return skipped;
    }

    // The nodes parsed for an "h" operation inserted as one fragment.
    function insertParsed(place, fragment, ids) {
        unsettled.push([place.parent, fragment.nodes, ids]);
        place.parent.insertBefore(fragment.content, place.before);
    }

    // The ids of an "h" operation: the first, then each as its difference from the one before.
    function idsOf(differences) {
        const ids = differences.slice();
        for (let i = 1; i < ids.length; i++) {
            ids[i] += ids[i - 1];
        }
        return ids;
    }

    // Gives the nodes and their subtrees their ids; false, with the nodes left out of the model,
    // when they do not match.
    function identifyAll(parent, nodes, ids) {
        let next = 0;
        for (const node of nodes) {
            next = identify(node, parent, ids, next);
        }
        if (next !== ids.length) {
            nodes.forEach(forget);
            return false;
        }
        return true;
    }

    function placeOf(op, parentIndex) {
        if (unsettled.length > 0 &&
            (!byId.has(op[parentIndex]) || (op[parentIndex + 1] && !byId.has(op[parentIndex + 1])))) {
            settle();
        }
        const parent = byId.get(op[parentIndex]);
        const before = op[parentIndex + 1] ? byId.get(op[parentIndex + 1]) : null;
        if (!parent || !inModel.has(parent) ||
            (op[parentIndex + 1] && (!before || before.parentNode !== parent))) {
            return null;
        }
        return {parent: parent, before: before};
    }

    function apply(op) {
        const kind = op[0];
        // A removal or a move may take parsed nodes that have no ids yet; a text change needs
        // them only for a node it does not know.
        if (kind === "r" || kind === "m" || (kind === "t" && !byId.has(op[1]))) {
            settle();
        }
        if (kind === "i") {
            const place = placeOf(op, 1);
            if (!place) {
                return false;
            }
            const node = build(op[3], place.parent.ownerDocument || document);
            place.parent.insertBefore(node, place.before);
            modelParent.set(node, place.parent);
        } else if (kind === "h") {
            const fragment = parsed[nextParsed++];
            const place = placeOf(op, 1);
            if (!place || !fragment) {
                return false;
            }
            insertParsed(place, fragment, idsOf(op[4]));
        } else if (kind === "m") {
            const node = byId.get(op[1]);
            const place = placeOf(op, 2);
            if (!node || !place || !inModel.has(node)) {
                return false;
            }
            place.parent.insertBefore(node, place.before);
            modelParent.set(node, place.parent);
        } else if (kind === "r") {
            const node = byId.get(op[1]);
            if (!node || !node.parentNode || !inModel.has(node)) {
                return false;
            }
            node.parentNode.removeChild(node);
            forget(node);
        } else if (kind === "t") {
            const node = byId.get(op[1]);
            if (!node || kindOf(node) !== 3) {
                return false;
            }
            node.data = op[2];
        } else {
            return false;
        }
        return true;
    }

    function select(selection, scroll) {
        settle();
        const target = document.getSelection();
        if (!selection) {
            target.removeAllRanges();
            return;
        }
        const start = byId.get(selection[0]);
        const end = byId.get(selection[2]);
        if (!start || !end) {
            return;
        }
        const range = document.createRange();
        try {
            range.setStart(start, selection[1]);
            range.setEnd(end, selection[3]);
        } catch (e) {
            return;
        }
        target.removeAllRanges();
        target.addRange(range);
        lastSelection = JSON.stringify(selectionOf());
        if (scroll) {
            scrollToMiddle(range, start.nodeType === 1 ? start : start.parentElement);
        }
    }

    // A selection out of sight comes into the middle of the window, where the eye finds it; one
    // in sight stays where it is.
    function scrollToMiddle(range, element) {
        const view = (element && element.ownerDocument.defaultView) || window;
        const box = range.getBoundingClientRect();
        if (box.width === 0 && box.height === 0) {
            if (element) {
                element.scrollIntoView({block: "center", inline: "nearest"});
            }
            return;
        }
        const height = view.innerHeight;
        const width = view.innerWidth;
        const outside = box.top < 0 || box.bottom > height || box.left < 0 || box.right > width;
        if (outside) {
            const across = box.left < 0 || box.right > width ? box.left - width / 2 : 0;
            view.scrollBy(across, (box.top + box.bottom) / 2 - height / 2);
        }
    }

    window.qnMirror = {
        token: token,
        // Sends the page's pending changes; gives the token and the number to wait for.
        sync: function () {
            return JSON.stringify({token: token, seq: send()});
        },
        snapshot: snapshot,
        // Applies the model's changes: first sends the page's own pending ones, then applies,
        // drops the records of what it applied and gives the digest of the result. Asked for a
        // lazy digest, it gives one only when the page changed on its own since it last gave one
        // (null otherwise): the model's changes alone reach the page as the model made them.
        // Asked for none, it gives none and the next digest still covers the page's changes.
        // Changes made for another document (the page navigated since) are not applied. Changes
        // sent ahead are only parsed, leaving the page as it is, and applied first by the next
        // message that is applied.
        apply: function (message) {
            const sent = send();
            if (message.token !== undefined && message.token !== token) {
                return JSON.stringify({token: token, seq: sent, skipped: 0, digest: null});
            }
            if (message.ahead) {
                parsedAhead.push([message.ops, parseHtmlOperations(message.ops)]);
                return JSON.stringify({token: token, seq: sent, skipped: 0, digest: null});
            }
            let skipped = 0;
            missed = 0;
            for (const [ops, parsedNodes] of parsedAhead) {
                skipped += applyAll(ops, parsedNodes);
            }
            parsedAhead = [];
            skipped += applyAll(message.ops, parseHtmlOperations(message.ops));
            if (observer) {
                observer.takeRecords();
            }
            if (message.select) {
                select(message.selection, message.scroll);
            }
            const digest = message.noDigest || (message.lazyDigest && !changedSinceDigest)
                               ? null
                               : digestOf(document);
            if (!message.noDigest) {
                changedSinceDigest = false;
            }
            if (unsettled.length > 0) {
                window.requestIdleCallback(settle);
            }
            skipped += missed + mismatched;
            mismatched = 0;
            return JSON.stringify({token: token, seq: sent, skipped: skipped, digest: digest});
        },
        // The page as the snapshot writes it, for comparing with the model.
        dump: function () {
            send();
            return JSON.stringify(dumpDocument(document));
        },
    };

    function start() {
        observer = new MutationObserver(function (records) {
            take(records);
            send();
        });
        watch(document);
        document.addEventListener("selectionchange", function () {
            send();
        });
        host.receiveReady(token);
    }

    // Addresses of the program's own schemes never load: a clicked link's address goes to the
    // program as written in its attribute, a script's navigation as the engine reports it.
    const OWN_SCHEME = /^\s*(qn|qn-mini|qn-html|qn-func|qn-getweb|qn-loaddll|qn-gettext|play|qn-lookup):/i;
    // A page from the disk shows under this scheme; it and file addresses are the disk's.
    const DISK_PROTOCOLS = ["qn-frame:", "file:"];
    const fromDisk = location.protocol === DISK_PROTOCOLS[0];
    // Messages to the program made before the channel to it is open (a page's "onload" often is)
    // wait for it, in their order.
    const waitingMessages = [];

    function tell(message) {
        if (host) {
            message();
        } else {
            waitingMessages.push(message);
        }
    }

    function request(address, clicked) {
        tell(function () {
            host.receiveRequest(address, clicked);
        });
    }

    function offDisk(address) {
        let protocol;
        try {
            protocol = new URL(address, location.href).protocol;
        } catch (e) {
            return true;
        }
        return DISK_PROTOCOLS.indexOf(protocol) < 0;
    }

    // The target of a link that opens a new window rather than the page's own or a frame's.
    function opensWindow(link) {
        const base = document.querySelector("base[target]");
        const target = (link.getAttribute("target") || (base ? base.getAttribute("target") : ""))
                           .toLowerCase();
        if (target === "" || target === "_self" || target === "_parent" || target === "_top") {
            return false;
        }
        for (const frame of document.querySelectorAll("iframe[name], frame[name]")) {
            if (frame.name.toLowerCase() === target) {
                return false;
            }
        }
        return true;
    }

    document.addEventListener("click", function (event) {
        const origin = event.target && event.target.closest ? event.target : null;
        const link = origin ? origin.closest("a[href], area[href]") : null;
        if (!link) {
            return;
        }
        if (OWN_SCHEME.test(link.getAttribute("href"))) {
            event.preventDefault();
            request(link.getAttribute("href"), true);
            return;
        }
        // A page from the disk opens no window on a site (the program refuses it): a link the
        // user clicks that would open one goes to the program to open.
        if (fromDisk && event.isTrusted && opensWindow(link) && offDisk(link.href)) {
            event.preventDefault();
            request(link.href, true);
        }
    }, true);
    if (window.navigation) {
        window.navigation.addEventListener("navigate", function (event) {
            const address = event.destination.url;
            if (OWN_SCHEME.test(address)) {
                event.preventDefault();
                request(address, false);
                return;
            }
            // A page from the disk leaves it only when the user clicks a link or a form's
            // button: its script, a refresh or a timer sends it nowhere. The program lets through
            // only the navigation announced here, which reaches it after the announcement.
            if (!fromDisk || !offDisk(address)) {
                return;
            }
            if (event.userInitiated) {
                tell(function () {
                    host.receiveLeave(address);
                });
            } else if (event.cancelable) {
                event.preventDefault();
                tell(function () {
                    host.receiveRefusal(address);
                });
            }
        });
    }

    // The script comes with the document; the mirror starts once the document has been read, or
    // earlier when the program asks for what has arrived of a page that is still loading (begin).
    let wanted = false;
    let started = false;

    function startWhenWanted() {
        // A page that only reports clicks keeps no model.
        if (started || !host || !host.mirrored ||
            (!wanted && document.readyState === "loading")) {
            return;
        }
        started = true;
        start();
    }

    // Gives "1" when this document has given no snapshot yet: one follows as soon as the channel
    // to the program is open.
    window.qnMirror.begin = function () {
        wanted = true;
        startWhenWanted();
        return snapshotGiven ? "" : "1";
    };
    document.addEventListener("DOMContentLoaded", startWhenWanted);

    new QWebChannel(qt.webChannelTransport, function (channel) {
        host = channel.objects.qnHost;
        for (const message of waitingMessages.splice(0)) {
            message();
        }
        startWhenWanted();
    });
})();
