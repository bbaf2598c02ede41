// RichTextBuffer's loads and saves: plain text in its encodings and RTF, the monitored load in
// slices, and the start and end every load shares.

#include "platform/richedit/RichTextBuffer.h"
#include "platform/richedit/RichTextBufferInternal.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <algorithm>
#include <chrono>
#include <future>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace platform {

namespace {

QTextCharFormat ObjectFormat(const CharFormat& format, const std::string& object) {
    QTextCharFormat q = ToQt(format);
    q.setObjectType(kRtfObjectType);
    q.setProperty(kObjectDataProperty,
                  QByteArray(object.data(), static_cast<qsizetype>(object.size())));
    return q;
}

} // namespace

void RichTextBuffer::beginLoad(QTextCursor& edit) {
    // Emptied by clear inside the load's edit block, as Qt's setPlainText does, the document's
    // layout sees the load as a new document and lays it out step by step from the event loop;
    // after a removal it would lay out the whole text at once.
    emit loadStarted();
    layoutPacer_.stop();
    layoutWaitsForGroup_ = false;
    document_->setUndoRedoEnabled(false);
    edit.beginEditBlock();
    document_->clear();
}

void RichTextBuffer::endLoad(QTextCursor& edit) {
    edit.endEditBlock();
    // Over a shown document Qt has laid out the text's start and goes on in steps that grow far
    // longer than a pause may last: the paced layout takes over.
    if (IsLaidOut(document_->firstBlock()) && !IsLaidOut(document_->lastBlock())) {
        layoutPacer_.start(0, this);
    }
    document_->setUndoRedoEnabled(true);
    clearUndoHistory();
    textCache_.reset();
    cursor_ = QTextCursor(document_);
    insertionFormat_.reset();
    emit loaded();
    emit selectionChanged();
}

bool RunBeside(const std::function<void()>& work, LoadMonitor& monitor) {
    auto done = std::async(std::launch::async, work);
    bool stopped = false;
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        if (!stopped && monitor.IsDue() && !monitor.Report(0)) {
            stopped = true;
        }
    }
    done.get();
    return !stopped;
}

namespace {

// A plain text as the document takes it: paragraphs end at CR LF, LF and CR, each remembering
// which.
struct SplitText {
    QString text;
    std::vector<LineEnd> lineEnds;
};

SplitText SplitParagraphs(std::string_view bytes, TextEncoding encoding) {
    const std::u16string decoded = DecodeText(bytes, encoding);
    SplitText split;
    split.text.reserve(static_cast<qsizetype>(decoded.size()));
    for (size_t i = 0; i < decoded.size(); ++i) {
        const char16_t unit = decoded[i];
        if (unit == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n') {
            split.lineEnds.push_back(LineEnd::CrLf);
            ++i;
        } else if (unit == u'\r') {
            split.lineEnds.push_back(LineEnd::Cr);
        } else if (unit == u'\n') {
            split.lineEnds.push_back(LineEnd::Lf);
        } else {
            split.text += QChar(unit);
            continue;
        }
        split.text += QChar(kQtParagraphSeparator);
    }
    return split;
}

// Decodes on a worker while the monitor is asked on this thread; a stop gives nothing.
std::optional<SplitText> SplitParagraphsBeside(std::string_view bytes, TextEncoding encoding,
                                               LoadMonitor& monitor) {
    SplitText split;
    if (!RunBeside([&] { split = SplitParagraphs(bytes, encoding); }, monitor)) {
        return std::nullopt;
    }
    return split;
}

// The characters a slice of a monitored load inserts. A slice may end inside a paragraph, or
// between the units of a surrogate pair: the document joins the pieces.
constexpr qsizetype kLoadSlice = 1 << 16;

} // namespace

LoadResult RichTextBuffer::loadPlainText(std::string_view bytes, TextEncoding encoding,
                                         LoadMonitor* monitor) {
    std::optional<SplitText> split;
    if (monitor != nullptr) {
        split = SplitParagraphsBeside(bytes, encoding, *monitor);
        if (!split) {
            // As a stop while inserting: nothing of the old text or the new stays.
            loadPlainText({}, encoding);
            return LoadResult::Stopped;
        }
    } else {
        split = SplitParagraphs(bytes, encoding);
    }
    const QString& text = split->text;
    const std::vector<LineEnd>& lineEnds = split->lineEnds;
    if (text.size() > kTextLimit) {
        return LoadResult::TooLong;
    }
    // The paragraphs take the format the first paragraph had.
    QTextBlockFormat paragraphFormat = document_->begin().blockFormat();
    paragraphFormat.clearProperty(kLineEndProperty);
    const QTextCharFormat format = ToQt(defaultFormat_);

    QTextCursor edit(document_);
    beginLoad(edit);
    edit.setBlockFormat(paragraphFormat);
    edit.setBlockCharFormat(format);
    // The first line end is the usual one, which also ends paragraphs made later; blocks whose
    // line end differs carry theirs.
    defaultLineEnd_ = lineEnds.empty() ? LineEnd::CrLf : lineEnds.front();
    size_t ended = 0; // paragraphs whose line end is set
    const auto markLineEnds = [&](size_t count) {
        QTextBlock block = document_->findBlockByNumber(static_cast<int>(ended));
        for (; ended < count; ++ended, block = block.next()) {
            const LineEnd lineEnd = lineEnds[ended];
            if (lineEnd != defaultLineEnd_) {
                QTextBlockFormat blockFormat = block.blockFormat();
                blockFormat.setProperty(kLineEndProperty, static_cast<int>(lineEnd));
                QTextCursor(block).setBlockFormat(blockFormat);
            }
        }
    };
    if (monitor == nullptr) {
        edit.insertText(text, format);
        markLineEnds(lineEnds.size());
        endLoad(edit);
        return LoadResult::Ok;
    }
    // In slices inside the load's one edit block, so that the document's layout sees one change
    // at the end, as from a load in one piece.
    size_t paragraphs = 0;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype to = std::min(text.size(), from + kLoadSlice);
        const QString slice = text.sliced(from, to - from);
        edit.insertText(slice, format);
        paragraphs += static_cast<size_t>(slice.count(QChar(kQtParagraphSeparator)));
        markLineEnds(paragraphs);
        from = to;
        if (monitor->IsDue() &&
            !monitor->Report(static_cast<double>(from) / static_cast<double>(text.size()))) {
            // Nothing of the text stays: the buffer is as after a load of no text.
            document_->clear();
            edit.setBlockFormat(paragraphFormat);
            edit.setBlockCharFormat(format);
            defaultLineEnd_ = LineEnd::CrLf;
            endLoad(edit);
            return LoadResult::Stopped;
        }
    }
    endLoad(edit);
    return LoadResult::Ok;
}

std::string RichTextBuffer::savePlainText(TextEncoding encoding,
                                          const FaceTextRewrite* rewrite) const {
    return EncodeText(*savedText(encoding, rewrite, nullptr), encoding);
}

std::optional<std::u16string> RichTextBuffer::savedText(TextEncoding encoding,
                                                        const FaceTextRewrite* rewrite,
                                                        LoadMonitor* monitor) const {
    // A code page 936 save writes the runs of the rewrite's face as they are.
    const bool rewriting = rewrite != nullptr && encoding != TextEncoding::Cp936;
    const QString face = rewriting ? QString::fromStdU16String(rewrite->face) : QString();
    const double blocks = document_->blockCount();
    std::u16string out;
    // Grown as it is read, the text would be copied at each doubling, ≈0.1–0.3 s at once.
    out.reserve(static_cast<size_t>(length()) + 2 * static_cast<size_t>(blocks));
    int done = 0;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        if (!rewriting) {
            out += ReadingText(block.text());
        }
        for (auto fragment = block.begin(); rewriting && !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const QStringList families = piece.charFormat().fontFamilies().toStringList();
            std::u16string text = ReadingText(piece.text());
            if (!families.isEmpty() && families.first() == face) {
                text = rewrite->rewrite(text);
            }
            out += text;
        }
        if (block.next().isValid()) {
            out += LineEndText(lineEndAfter(block));
        }
        ++done;
        if (monitor != nullptr && monitor->IsDue() && !monitor->Report(done / blocks)) {
            return std::nullopt;
        }
    }
    return out;
}

LoadResult RichTextBuffer::loadRtf(std::string_view bytes) {
    if (!bytes.starts_with("{\\rtf")) {
        return loadPlainText(bytes, TextEncoding::Cp936);
    }
    const RtfReadResult read = ReadRtf(bytes);
    long long total = static_cast<long long>(read.document.paragraphs.size()) - 1;
    for (const RtfParagraph& paragraph : read.document.paragraphs) {
        for (const RtfRun& run : paragraph.runs) {
            total += run.isObject() ? 1 : DocumentLength(run.text);
        }
    }
    if (total > kTextLimit) {
        return LoadResult::TooLong;
    }
    QTextCursor edit(document_);
    beginLoad(edit);
    for (size_t p = 0; p < read.document.paragraphs.size(); ++p) {
        const RtfParagraph& paragraph = read.document.paragraphs[p];
        QTextBlockFormat blockFormat;
        SetParagraphFormat(blockFormat, paragraph.format);
        // A paragraph end takes the format of its paragraph's first run (text typed into an
        // empty paragraph takes it).
        const QTextCharFormat endFormat =
            ToQt(paragraph.runs.empty() ? defaultFormat_ : paragraph.runs.front().format);
        if (p == 0) {
            edit.setBlockFormat(blockFormat);
            edit.setBlockCharFormat(endFormat);
        } else {
            edit.insertBlock(blockFormat, endFormat);
        }
        for (const RtfRun& run : paragraph.runs) {
            if (run.isObject()) {
                edit.insertText(QString(QChar::ObjectReplacementCharacter),
                                ObjectFormat(run.format, run.object));
            } else {
                edit.insertText(DocumentText(run.text), ToQt(run.format));
            }
        }
    }
    defaultLineEnd_ = LineEnd::CrLf;
    endLoad(edit);
    return read.status == RtfReadStatus::Ok ? LoadResult::Ok : LoadResult::Malformed;
}

std::string RichTextBuffer::saveRtf() const {
    RtfDocument content;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        RtfParagraph paragraph;
        paragraph.format = FromQt(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat q = fragment.charFormat();
            const CharFormat format = FromQt(q);
            const std::u16string text = fragment.text().toStdU16String();
            const QByteArray object = q.property(kObjectDataProperty).toByteArray();
            if (IsRtfObject(q) && !object.isEmpty()) {
                for (size_t i = 0; i < text.size(); ++i) {
                    paragraph.runs.push_back(RtfRun{format, {}, object.toStdString()});
                }
            } else if (!paragraph.runs.empty() && !paragraph.runs.back().isObject() &&
                       paragraph.runs.back().format == format) {
                paragraph.runs.back().text += text;
            } else {
                paragraph.runs.push_back(RtfRun{format, text, {}});
            }
        }
        content.paragraphs.push_back(std::move(paragraph));
    }
    return WriteRtf(content);
}

} // namespace platform
