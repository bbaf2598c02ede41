#include "platform/webhost/PageSaveFile.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/ShownName.h"
#include "platform/webhost/WebHost.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace platform::webhost {

namespace {

// The engine's own save into a file of a folder of ours. False when the save ended otherwise
// than completed or the page went away meanwhile.
bool SaveWithEngine(QWebEnginePage& page, const QString& file) {
    QPointer<QWebEngineDownloadRequest> download;
    QEventLoop loop;
    // The engine hands its page save to the profile as a download of the page; it is accepted
    // as asked and followed until it ends.
    const QMetaObject::Connection requested = QObject::connect(
        page.profile(), &QWebEngineProfile::downloadRequested, &loop,
        [&](QWebEngineDownloadRequest* request) {
            if (download != nullptr || !request->isSavePageDownload() || request->page() != &page) {
                return;
            }
            download = request;
            QObject::connect(request, &QWebEngineDownloadRequest::isFinishedChanged, &loop,
                             &QEventLoop::quit);
            request->accept();
        });
    // A page closed meanwhile ends the wait: its save never finishes.
    const QMetaObject::Connection gone =
        QObject::connect(&page, &QObject::destroyed, &loop, &QEventLoop::quit);
    page.save(file, QWebEngineDownloadRequest::SingleHtmlSaveFormat);
    if (download == nullptr || !download->isFinished()) {
        loop.exec();
    }
    QObject::disconnect(requested);
    QObject::disconnect(gone);
    return download != nullptr && download->state() == QWebEngineDownloadRequest::DownloadCompleted;
}

// The engine's own save of the page into bytes. The engine reports a save into a folder it cannot
// write as completed, and writes over the target in place; so it saves into a folder of ours, and
// the file goes to its place whole or not at all.
bool SaveWithEngine(QWebEnginePage& page, std::string& bytes) {
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return false;
    }
    const QString saved = scratch.filePath(QStringLiteral("page.htm"));
    QFile source(saved);
    if (!SaveWithEngine(page, saved) || !source.open(QIODevice::ReadOnly)) {
        return false;
    }
    bytes = source.readAll().toStdString();
    return true;
}

} // namespace

bool SavePageToFile(QWebEnginePage& page, const CString& path, CString& failure) {
    failure.Empty();
    std::string bytes;
    const QUrl file = FileShownAt(page.url());
    if (!file.isEmpty()) {
        // The engine saves a page from the disk as a copy of its file, which it reads from no
        // address of the local scheme: the file is copied here.
        if (!ReadWholeFile(FromDiskPath(QFile::encodeName(file.toLocalFile()).toStdString()), bytes)
                 .IsOk()) {
            return false;
        }
    } else if (!SaveWithEngine(page, bytes)) {
        return false;
    }
    return WritePageFile(path, bytes, failure);
}

bool WritePageFile(const CString& path, std::string_view bytes, CString& failure) {
    failure.Empty();
    const IoStatus written = ReplaceFileAtomically(path, bytes);
    if (!written.IsOk()) {
        failure = Cp936Text("无法写入文件 ") + ShownName(path) + Cp936Text("：") +
                  FailureReasonText(written);
        return false;
    }
    return true;
}

} // namespace platform::webhost
