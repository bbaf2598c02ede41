#include "web/views/WebViewClasses.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/CommandTables.h"
#include "seams/MainAppServices.h"
#include "web/views/MyHtmlEditDoc.h"
#include "web/views/MyHtmlEditView.h"
#include "web/views/MyHtmlView.h"

namespace {

// The status-bar prompts and tool tips of the web views' own commands.
constexpr CommandString kStrings[] = {
    {32600, "设置下划线格式\n下划线"},
    {32601, "设置斜体格式\n斜体"},
    {32602, "设置粗体格式\n粗体"},
    {32603, "设置为左对齐\n左对齐"},
    {32604, "设置为居中\n居中"},
    {32605, "设置为右对齐\n右对齐"},
    {32606, "插入超链接\n插入超链接"},
    {32608, "编号\n编号"},
    {32609, "增加缩进量\n增加缩进量"},
    {32610, "减少缩进量\n减少缩进量"},
    {32611, "项目编号\n项目编号"},
    {32612, "插入图片\n插入图片"},
    {32614, "设置下标格式\n下标"},
    {32615, "设置上标格式\n上标"},
    {32651, "浏览模式和编辑模式切换\n浏览模式"},
    {32652, "设置字体名称\n字体名称"},
    {32653, "设置字号\n字号"},
    {32654, "设置字体颜色\n字体颜色"},
    {32965, "对原文中的当前单词进行标注\n标注当前单词"},
    {32854, "在单词列表查找选择的单词\n查找单词列表"},
};

} // namespace

void RegisterWebViewClasses(MainAppServices& app) {
    CommandTables::Instance().AddStrings(kStrings);
    UiClassRegistry& registry = UiClassRegistry::Instance();
    registry.RegisterDocument("CMyHtmlEditDoc",
                              [&app] { return static_cast<CDocument*>(new CMyHtmlEditDoc(app)); });
    registry.RegisterView("CMyHtmlView",
                          [&app] { return static_cast<CView*>(new CMyHtmlView(app)); });
    registry.RegisterView("CMyHtmlEditView",
                          [&app] { return static_cast<CView*>(new CMyHtmlEditView(app)); });
}
