/*
 * Hands out the icons of folder trees from one process-wide instance. The icon provider is made on
 * the first icon request. File icons come from the MIME type guessed from the extension alone and
 * are cached per lower-cased extension, so each extension is resolved once.
 */
#include "shell/folders/ShellIconList.h"

#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>

CShellIconList& CShellIconList::Instance() {
    // Function-local static: made on the first call and kept until the program exits.
    static CShellIconList list;
    return list;
}

QFileIconProvider& CShellIconList::Provider() {
    if (!m_provider) {
        m_provider = std::make_unique<QFileIconProvider>();
    }
    return *m_provider;
}

QIcon CShellIconList::FolderIcon() {
    return Provider().icon(QAbstractFileIconProvider::Folder);
}

QIcon CShellIconList::DriveIcon() {
    return Provider().icon(QAbstractFileIconProvider::Drive);
}

QIcon CShellIconList::NetworkIcon() {
    return Provider().icon(QAbstractFileIconProvider::Network);
}

QIcon CShellIconList::ComputerIcon() {
    return Provider().icon(QAbstractFileIconProvider::Computer);
}

// "Report.PDF" and "x.pdf" share the "pdf" entry. A name with no dot, or only a leading dot such
// as ".bashrc", uses the empty key.
const QIcon& CShellIconList::FileIcon(const CString& fileName) {
    const int dot = fileName.ReverseFind('.');
    const QByteArray extension =
        dot > 0 ? QByteArray::fromStdString(fileName.Mid(dot + 1).str()).toLower() : QByteArray();
    const auto cached = m_byExtension.constFind(extension);
    if (cached != m_byExtension.constEnd()) {
        return *cached;
    }
    // Matching on a made-up "name." plus the extension keeps the lookup from reading any real
    // file. The theme icon falls back to the generic one and then to the provider's plain file
    // icon.
    static const QMimeDatabase mimeTypes;
    const QMimeType type = mimeTypes.mimeTypeForFile(
        QStringLiteral("name.") + QString::fromLatin1(extension), QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull()) {
        icon = Provider().icon(QAbstractFileIconProvider::File);
    }
    return *m_byExtension.insert(extension, icon);
}

// Draws a small disc with a white cross over the lower left of a 16×16 copy. An icon with no
// pixmap at that size gets a transparent canvas, so only the emblem shows.
QIcon CShellIconList::SharedIcon(const QIcon& icon) {
    QPixmap pixmap = icon.pixmap(16, 16);
    if (pixmap.isNull()) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 70, 160), 1));
    painter.setBrush(QColor(90, 150, 230));
    painter.drawEllipse(QRectF(0.5, 8.5, 7, 7));
    painter.setPen(QPen(Qt::white, 1.2));
    painter.drawLine(QPointF(2.5, 12), QPointF(5.5, 12));
    painter.drawLine(QPointF(4, 10.5), QPointF(4, 13.5));
    return QIcon(pixmap);
}
