#include "platform/base/text/CodePage.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebPage.h"
#include "tests/support/HttpServerFixture.h"
#include "tests/support/web/WebTestEnvironment.h"

#include <QSignalSpy>
#include <QWebEngineView>
#include <gtest/gtest.h>

using platform::webhost::LivePage;
using platform::webhost::WebPage;

namespace {

const std::string kChinese =
    "英语学习词典收录了常用词汇和短语，每个词条都有中文解释和例句。阅读英文网页时，"
    "程序分析全文的生词并在词后标注中文释义，帮助读者理解文章的内容。";

// Pages served without a charset in their header or their head are read as the page model reads
// them: UTF-8 when the bytes are UTF-8, else what the engine detects (code page 936 here).
TEST(PageEncodingTest, APageWithoutACharsetIsReadAsTheModelReadsIt) {
    HttpServerFixture server;
    ASSERT_TRUE(server.running());
    const struct {
        const char* name;
        std::string bytes;
    } pages[] = {
        {"utf8.htm", kChinese},
        {"gbk.htm", platform::Utf8ToCp936(kChinese)},
    };
    QWebEngineView view;
    auto* page = new WebPage(&view);
    view.setPage(page);
    view.resize(800, 600);
    view.show();
    for (const auto& served : pages) {
        server.WriteFile(served.name, "<html><head><title>t</title></head><body><p>" +
                                          served.bytes + "</p></body></html>");
        QSignalSpy snapshot(&page->mirror(), &LivePage::snapshotTaken);
        page->setUrl(QUrl(QString::fromStdString(server.Url(served.name))));
        ASSERT_TRUE(snapshot.wait(15000)) << served.name;
        EXPECT_EQ(RunPageScript(*page, "document.body.textContent").toString().toStdString(),
                  kChinese)
            << served.name;
    }
}

} // namespace
