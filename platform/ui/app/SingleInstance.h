#pragma once

#include "platform/base/text/String.h"

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

// One running instance of a program per user. The first instance holds a lock file in the user's
// private runtime folder and listens on a local socket beside it; a later start finds the lock
// taken and hands its request to the first through the socket: an absolute path, an address, or
// nothing (then the first only comes to the front). The first answers as soon as its window is
// ready and it takes the request, and handles it afterwards, outside the socket's signals, so a
// second start never waits on a question the first asks. A lock left by an instance that died is
// taken over.
//
// Wire form: the request's length (4 bytes, big-endian) and its UTF-8 bytes; the answer is one
// byte. Requests longer than kMaxRequestBytes, not UTF-8, holding a NUL, or neither an absolute
// path nor an address are refused.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRequestBytes = 64 * 1024;

    // programName: the program's file name; lower-cased (ASCII) it names the lock and the socket.
    explicit SingleInstance(const QString& programName, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Start {
        First,  // this process holds the lock and listens
        Second, // another process holds it
        Failed, // no runtime folder, an unusable name, or the lock or socket failed
    };
    Start Acquire();
    // Why Acquire failed, for the user: "<what failed> <file>：<reason>", the reason in Chinese.
    const QString& ErrorString() const { return error_; }

    // Second instance: sends the request and waits up to timeoutMs for the answer.
    enum class Answer { Handled, Refused, NoAnswer };
    Answer SendRequest(const CString& request, int timeoutMs);
    // The same with the request's UTF-8 bytes as they go on the wire.
    Answer SendRawRequest(const QByteArray& utf8, int timeoutMs);

    // First instance: handler opens a request (empty: nothing to open). Requests are queued until
    // SetWindow names the main window; then each is answered, handled, and the window is restored
    // (when minimised), shown (when hidden) and raised.
    using Handler = std::function<void(const CString& request)>;
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    void SetWindow(QWidget* window);

    // Whether a request of these bytes is taken (see the class comment).
    static bool IsAcceptableRequest(const QByteArray& utf8);

private:
    struct Pending;

    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void ProcessQueue();
    static void SendAnswer(QLocalSocket* socket, char answer);

    QString name_;
    QString lockPath_;
    QString socketPath_;
    QString error_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    Handler handler_;
    QPointer<QWidget> window_;
    std::vector<std::unique_ptr<Pending>> queue_;
    bool processing_ = false;
};
