#pragma once

#include <memory>

class QTextDocument;

namespace platform {

// The characters from which a document is freed beside the GUI thread.
inline constexpr int kFreedBesideFrom = 1 << 18;

// Frees a text document: one of kFreedBesideFrom characters or more on a thread beside the GUI
// thread, since freeing a large one (its fragments, blocks and their layouts) would hold the
// window that gave it up for a good part of a second; a smaller one at once. The document must
// have no parent and nothing else may use it any more: no view shows it and no cursor of the
// caller's is left on it.
void FreeDocument(std::unique_ptr<QTextDocument> document);

// Waits until every document given to the freeing thread is freed and ends that thread. A program
// calls it before its application object goes, since a document needs the toolkit's fonts to
// the end.
void FinishFreeingDocuments();

} // namespace platform
