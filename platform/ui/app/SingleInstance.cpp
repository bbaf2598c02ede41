#include "platform/ui/app/SingleInstance.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/process/RuntimeDir.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/WidgetText.h"

#include <cerrno>

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

namespace {

constexpr char kHandled = 'H';
constexpr char kRefused = 'R';
constexpr int kHeaderBytes = 4;
// A connection that has not delivered its whole request by then is dropped.
constexpr int kReceiveTimeoutMs = 10000;
// Pause between attempts to reach a first instance that does not listen yet.
constexpr unsigned long kConnectRetryMs = 50;

// Where a connection stands, kept as the socket's property "state".
enum ConnectionState {
    Receiving = 0, // the request is still coming
    Taken,         // the request is queued or answered
    Discarding,    // refused by its announced length; what still comes is thrown away
};

ConnectionState StateOf(const QLocalSocket* socket) {
    return static_cast<ConnectionState>(socket->property("state").toInt());
}

void SetState(QLocalSocket* socket, ConnectionState state) {
    socket->setProperty("state", static_cast<int>(state));
}

// Why the server could not listen, in Chinese; Qt's own text in brackets when no reason is known.
CString SocketReasonText(const QLocalServer& server) {
    switch (server.serverError()) {
    case QAbstractSocket::SocketAccessError:
        return platform::SystemReasonText(EACCES);
    case QAbstractSocket::AddressInUseError:
        return platform::SystemReasonText(EADDRINUSE);
    default:
        return Cp936Text("未知错误 (") + FromQString(server.errorString()) + ")";
    }
}

} // namespace

struct SingleInstance::Pending {
    QPointer<QLocalSocket> socket;
    CString request;
};

SingleInstance::SingleInstance(const QString& programName, QObject* parent)
    : QObject(parent), name_(programName) {
    for (QChar& ch : name_) {
        if (ch >= u'A' && ch <= u'Z') {
            ch = QChar(ch.unicode() + (u'a' - u'A'));
        }
    }
}

SingleInstance::~SingleInstance() {
    if (server_ != nullptr) {
        server_->close();
    }
}

SingleInstance::Start SingleInstance::Acquire() {
    if (name_.isEmpty() || name_.contains(u'/') || name_.startsWith(u'.')) {
        error_ = ToQString(Cp936Text("程序名不能使用：")) + name_;
        return Start::Failed;
    }
    std::string folder;
    platform::SystemFailure folderError;
    if (!platform::RuntimeDir(folder, folderError)) {
        error_ = ToQString(folderError.message);
        return Start::Failed;
    }
    const QString base = QString::fromStdString(folder) + u'/' + name_;
    lockPath_ = base + QStringLiteral(".lock");
    socketPath_ = base + QStringLiteral(".socket");

    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Only a dead owner makes the lock stale, never its age: the first instance runs for days.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            return Start::Second;
        }
        const CString reason = lock_->error() == QLockFile::PermissionError
                                   ? platform::SystemReasonText(EACCES)
                                   : Cp936Text("未知错误");
        error_ = ToQString(Cp936Text("无法锁定文件 ") + FromQString(lockPath_) + Cp936Text("：") +
                           reason);
        return Start::Failed;
    }

    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by an instance that died; the lock makes it ours to remove.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) {
        error_ = ToQString(Cp936Text("无法建立接收启动请求的套接字 ") + FromQString(socketPath_) +
                           Cp936Text("：") + SocketReasonText(*server_));
        return Start::Failed;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    return Start::First;
}

SingleInstance::Answer SingleInstance::SendRequest(const CString& request, int timeoutMs) {
    return SendRawRequest(QByteArray::fromStdString(platform::Cp936ToUtf8(request.view())),
                          timeoutMs);
}

SingleInstance::Answer SingleInstance::SendRawRequest(const QByteArray& utf8, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The first instance may hold the lock but not listen yet: try again until the deadline.
    for (;;) {
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
        if (deadline.hasExpired()) {
            return Answer::NoAnswer;
        }
        QThread::msleep(kConnectRetryMs);
    }
    char header[kHeaderBytes];
    qToBigEndian(static_cast<quint32>(utf8.size()), header);
    socket.write(header, kHeaderBytes);
    socket.write(utf8);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return Answer::NoAnswer;
        }
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == kHandled ? Answer::Handled : Answer::Refused;
}

bool SingleInstance::IsAcceptableRequest(const QByteArray& utf8) {
    if (utf8.size() > kMaxRequestBytes || utf8.contains('\0')) {
        return false;
    }
    if (utf8.isEmpty()) {
        return true;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder(utf8);
    if (decoder.hasError()) {
        return false;
    }
    const CString request(platform::Utf8ToCp936(utf8.toStdString()));
    return platform::IsAbsolutePath(request) || platform::IsAddress(request);
}

void SingleInstance::SetWindow(QWidget* window) {
    window_ = window;
    ProcessQueue();
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        QTimer::singleShot(kReceiveTimeoutMs, socket, [socket] {
            if (StateOf(socket) != Taken) {
                socket->abort();
            }
        });
    }
}

void SingleInstance::OnReadyRead(QLocalSocket* socket) {
    if (StateOf(socket) == Discarding) {
        socket->readAll();
        return;
    }
    if (StateOf(socket) != Receiving || socket->bytesAvailable() < kHeaderBytes) {
        return;
    }
    char header[kHeaderBytes];
    socket->peek(header, kHeaderBytes);
    const quint32 length = qFromBigEndian<quint32>(header);
    if (length > static_cast<quint32>(kMaxRequestBytes)) {
        // Refused at once; the sender may still be writing, so its bytes are read and dropped
        // until it hangs up (or the receive time is over) and the answer reaches it.
        SetState(socket, Discarding);
        socket->readAll();
        socket->putChar(kRefused);
        socket->flush();
        return;
    }
    if (socket->bytesAvailable() < kHeaderBytes + static_cast<qint64>(length)) {
        return;
    }
    SetState(socket, Taken);
    socket->skip(kHeaderBytes);
    const QByteArray utf8 = socket->read(length);
    if (!IsAcceptableRequest(utf8)) {
        SendAnswer(socket, kRefused);
        return;
    }
    auto pending = std::make_unique<Pending>();
    pending->socket = socket;
    pending->request = CString(platform::Utf8ToCp936(utf8.toStdString()));
    queue_.push_back(std::move(pending));
    // Handled once this signal has returned: a handler may run a nested loop (a message box), in
    // which the socket may hang up and be deleted.
    QMetaObject::invokeMethod(this, &SingleInstance::ProcessQueue, Qt::QueuedConnection);
}

void SingleInstance::ProcessQueue() {
    // A handler may run a nested loop (a message box) in which further requests arrive; they are
    // answered at once and wait in the queue for this loop.
    if (window_.isNull()) {
        return;
    }
    // The second start ends as soon as its request is taken, whatever the handler asks.
    for (const std::unique_ptr<Pending>& pending : queue_) {
        if (!pending->socket.isNull()) {
            SendAnswer(pending->socket, kHandled);
            pending->socket.clear();
        }
    }
    if (processing_) {
        return;
    }
    processing_ = true;
    while (!queue_.empty() && !window_.isNull()) {
        std::unique_ptr<Pending> pending = std::move(queue_.front());
        queue_.erase(queue_.begin());
        if (handler_ && !pending->request.IsEmpty()) {
            handler_(pending->request);
        }
        if (!window_.isNull()) {
            window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
            window_->show();
            window_->raise();
            window_->activateWindow();
        }
    }
    processing_ = false;
}

void SingleInstance::SendAnswer(QLocalSocket* socket, char answer) {
    socket->putChar(answer);
    socket->flush();
    socket->disconnectFromServer();
}
