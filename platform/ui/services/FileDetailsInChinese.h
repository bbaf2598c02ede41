#pragma once

#include <QIdentityProxyModel>
#include <QLocale>
#include <QString>

class QFileDialog;

// The detail columns of the toolkit's file dialog in Chinese. The toolkit writes a file's size and
// date in the system locale ("4.88 KiB", "16 Dec 2026" under C.UTF-8), while the programs speak
// Chinese in every locale; this model, set as the dialog's proxy, writes both the Chinese way and
// passes every other datum through unchanged.
class FileDetailsInChinese : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

// Shows a file dialog in Chinese for as long as it lives: the toolkit's own dialog (a desktop's
// native one follows the system locale) with the Chinese detail columns, each kept as wide as its
// texts, and Chinese as the default locale, from which the toolkit names the file types. The
// default locale is given back at the end, so that nothing else of the program (the web engine's
// languages) follows it.
class ChineseFileDialogScope {
public:
    explicit ChineseFileDialogScope(QFileDialog& dialog);
    ~ChineseFileDialogScope();

    ChineseFileDialogScope(const ChineseFileDialogScope&) = delete;
    ChineseFileDialogScope& operator=(const ChineseFileDialogScope&) = delete;

private:
    QLocale previousDefault_;
};

// A size in bytes as the programs show it: "2 字节" below a kilobyte, else "4.88 KB".
QString DataSizeInChinese(qint64 bytes);
