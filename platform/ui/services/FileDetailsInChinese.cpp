#include "platform/ui/services/FileDetailsInChinese.h"

#include <iterator>

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <QTreeView>

namespace {

// The file system model's columns, in the order the dialog shows them.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

QLocale Chinese() {
    return QLocale(QLocale::Chinese, QLocale::China);
}

// Keeps the detail columns as wide as their texts while the listing fills in (the sizes and dates
// come after the names): the toolkit sizes them once for short Latin texts, and a wider dialog
// gives its room to the name column only.
void FitDetailColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr || view->model() == nullptr) {
        return;
    }
    auto* fit = new QTimer(view);
    fit->setSingleShot(true);
    fit->setInterval(0);
    QObject::connect(fit, &QTimer::timeout, view, [view] {
        for (int column = kSizeColumn; column <= kDateColumn; ++column) {
            view->resizeColumnToContents(column);
        }
    });
    const auto later = [fit] { fit->start(); };
    const QAbstractItemModel* model = view->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, fit, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, fit, later);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, fit, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, fit, later);
}

} // namespace

QVariant FileDetailsInChinese::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || role != Qt::DisplayRole ||
        (index.column() != kSizeColumn && index.column() != kDateColumn)) {
        return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDateColumn) {
        return Chinese().toString(files->lastModified(source), QLocale::ShortFormat);
    }
    // Folders have no size, as in the toolkit's own column.
    return files->isDir(source) ? QString() : DataSizeInChinese(files->size(source));
}

ChineseFileDialogScope::ChineseFileDialogScope(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileDetailsInChinese(&dialog));
    FitDetailColumns(dialog);
    QLocale::setDefault(Chinese());
}

ChineseFileDialogScope::~ChineseFileDialogScope() {
    QLocale::setDefault(previousDefault_);
}

QString DataSizeInChinese(qint64 bytes) {
    const QLocale chinese = Chinese();
    if (bytes < 1024) {
        return chinese.toString(bytes) + QStringLiteral(" 字节");
    }
    // Units of 1,024 with the names Chinese desktops give them.
    const char* const units[] = {"KB", "MB", "GB", "TB", "PB"};
    double size = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    while (size >= 1024 && unit + 1 < std::size(units)) {
        size /= 1024;
        ++unit;
    }
    return chinese.toString(size, 'f', 2) + QLatin1Char(' ') + QLatin1String(units[unit]);
}
