// The Chinese interface's share of the desktop: Qt's own translations and the icon theme.
#include "platform/ui/app/DesktopLook.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

TEST(DesktopLookTest, TheFrameworksOwnButtonsSpeakChinese) {
    ASSERT_EQ(InstallChineseQtTranslations(), 2);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QString::fromUtf8("是(&Y)"));
    // The other tests of the program see the framework's English again.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

TEST(DesktopLookTest, CommandsFindTheirImagesByTheThemesStandardNames) {
    UseFreedesktopIconTheme();
    for (const char* name : {"document-open", "document-save", "go-previous", "view-refresh"}) {
        EXPECT_FALSE(QIcon::fromTheme(QString::fromLatin1(name)).isNull()) << name;
    }
}

} // namespace
