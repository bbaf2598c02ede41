// The read-only properties window of a path, shown when no file manager answers on the bus.
#include "shell/folders/ItemProperties.h"

#include "platform/base/text/Utf8Text.h"
#include "tests/support/TemporaryFolder.h"

#include <fstream>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Sizes are Chinese like every other text of the window, never the toolkit's "KiB" or "bytes".
TEST(ItemPropertiesTest, TheSizeIsWrittenInChinese) {
    TemporaryFolder folder;
    const struct {
        const char* name;
        std::size_t bytes;
        const char* shown;
    } cases[] = {{"tiny.txt", 2, "2 字节"}, {"notes.txt", 5000, "4.88 KB"}};
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        std::ofstream(folder / file.name) << std::string(file.bytes, 'x');
        ASSERT_TRUE(ShowPathProperties(nullptr, Cp936Text((folder / file.name).c_str())));
        QDialog* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                window = dialog;
            }
        }
        ASSERT_NE(window, nullptr);
        QStringList texts;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            texts << label->text();
        }
        EXPECT_TRUE(texts.contains(QString::fromUtf8(file.shown)))
            << texts.join(u'|').toStdString();
        delete window;
    }
}

} // namespace
