/*
 * Shows the properties of a path by one of two routes. It first asks the desktop file manager over
 * the session bus through its FileManager1 interface. Only when that call gets no reply does it
 * stat the path itself and build a small non-modal dialog listing name, kind, size, modification
 * time and permission bits. The path is converted to its on-disk form once, and both routes use
 * that form.
 */
#include "shell/folders/ItemProperties.h"

#include "platform/base/files/Path.h"
#include "platform/ui/services/FileDetailsInChinese.h"
#include "platform/ui/text/ShownName.h"
#include "platform/ui/text/WidgetText.h"

#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QUrl>

namespace {

// Returns true only when the service is registered and its ShowItemProperties call returns a reply
// within 3000 ms. A disconnected bus, an unregistered service, an error reply or a timeout all
// give false, so the caller falls back to its own dialog.
bool AskFileManager(const std::string& diskPath) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (!bus.isConnected() || bus.interface() == nullptr ||
        !bus.interface()->isServiceRegistered(service).value()) {
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QStringLiteral("ShowItemProperties"));
    const QUrl url = QUrl::fromEncoded(
        "file://" + QUrl::toPercentEncoding(QByteArray::fromStdString(diskPath), "/"));
    call << QStringList{url.toString(QUrl::FullyEncoded)} << QString();
    return bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
}

// Tests the bits from 0400 down to 0001, in the order owner, group, other, writing the letter when
// the bit is set and '-' otherwise; mode 0754 gives "rwxr-xr--".
QString Permissions(mode_t mode) {
    QString text;
    const char letters[] = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit) {
        text += (mode & (0400 >> bit)) != 0 ? QChar::fromLatin1(letters[bit]) : QChar(u'-');
    }
    return text;
}

} // namespace

bool ShowPathProperties(QWidget* owner, const CString& path) {
    const std::string disk = platform::ToDiskPath(path);
    if (AskFileManager(disk)) {
        return true;
    }
    // lstat rather than stat, so a symbolic link is described as a link and not as its target. A
    // path that cannot be examined gives false and opens no window.
    struct stat status {};
    if (lstat(disk.c_str(), &status) != 0) {
        return false;
    }
    auto* dialog = new QDialog(owner);
    // The dialog deletes itself when closed, so nothing needs to keep a pointer to it once shown.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString::fromUtf8("属性"));
    auto* form = new QFormLayout(dialog);
    const int slash = path.ReverseFind('/');
    // The name is the text after the last '/', so "/home/a.txt" gives "a.txt". "/" itself (length
    // 1) and a path with no slash are shown whole.
    const CString name = slash >= 0 && path.GetLength() > 1 ? path.Mid(slash + 1) : path;
    form->addRow(QString::fromUtf8("名称："), new QLabel(ToQString(ShownName(name))));
    const QString kind = S_ISLNK(status.st_mode)   ? QString::fromUtf8("链接")
                         : S_ISDIR(status.st_mode) ? QString::fromUtf8("文件夹")
                                                   : QString::fromUtf8("文件");
    form->addRow(QString::fromUtf8("类型："), new QLabel(kind));
    form->addRow(QString::fromUtf8("大小："), new QLabel(DataSizeInChinese(status.st_size)));
    form->addRow(QString::fromUtf8("修改时间："),
                 new QLabel(QDateTime::fromSecsSinceEpoch(status.st_mtime).toString(Qt::ISODate)));
    form->addRow(QString::fromUtf8("权限："), new QLabel(Permissions(status.st_mode)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    form->addRow(buttons);
    dialog->show();
    return true;
}
