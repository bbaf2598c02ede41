/*
 * Gives the web views' own commands their status-bar prompts and tool tips, each string holding
 * the prompt before its newline and the tip after it. It also registers factories that build the
 * web document and its two views by class name. RegisterWebViewClasses does both in one call, and
 * the factories it leaves behind hold the application by reference.
 */
#include "web/views/WebViewClasses.h"

#include "platform/ui/commands/CommandTables.h"
#include "platform/ui/documents/ClassRegistry.h"
#include "seams/CommandIds.h"
#include "seams/MainAppServices.h"
#include "web/views/MyHtmlEditDoc.h"
#include "web/views/MyHtmlEditView.h"
#include "web/views/MyHtmlView.h"

using namespace program_ids;

namespace {

// The status-bar prompts and tool tips of the web views' own commands.
constexpr CommandString kStrings[] = {
    {ID_FORMAT_UNDERLINE, "设置下划线格式\n下划线"},
    {ID_FORMAT_ITALIC, "设置斜体格式\n斜体"},
    {ID_FORMAT_BOLD, "设置粗体格式\n粗体"},
    {ID_ALIGN_LEFT, "设置为左对齐\n左对齐"},
    {ID_ALIGN_CENTER, "设置为居中\n居中"},
    {ID_ALIGN_RIGHT, "设置为右对齐\n右对齐"},
    {ID_INSERT_LINK, "插入超链接\n插入超链接"},
    {ID_NUMBERED_LIST, "编号\n编号"},
    {ID_INDENT, "增加缩进量\n增加缩进量"},
    {ID_OUTDENT, "减少缩进量\n减少缩进量"},
    {ID_BULLETED_LIST, "项目编号\n项目编号"},
    {ID_INSERT_IMAGE, "插入图片\n插入图片"},
    {ID_SUBSCRIPT, "设置下标格式\n下标"},
    {ID_SUPERSCRIPT, "设置上标格式\n上标"},
    {ID_TOGGLE_BROWSE_MODE, "浏览模式和编辑模式切换\n浏览模式"},
    {ID_FONT_NAME_BOX, "设置字体名称\n字体名称"},
    {ID_FONT_SIZE_BOX, "设置字号\n字号"},
    {ID_FONT_COLOR, "设置字体颜色\n字体颜色"},
    {ID_REMARK_CURRENT_WORD, "对原文中的当前单词进行标注\n标注当前单词"},
    {ID_FIND_IN_WORD_LIST, "在单词列表查找选择的单词\n查找单词列表"},
};

} // namespace

void RegisterWebViewClasses(MainAppServices& app) {
    CommandTables::Instance().AddStrings(kStrings);
    UiClassRegistry& registry = UiClassRegistry::Instance();
    // Each factory captures app by reference and runs whenever the registry creates its class, so
    // the MainAppServices passed in must outlive every later creation.
    registry.RegisterDocument("CMyHtmlEditDoc",
                              [&app] { return static_cast<CDocument*>(new CMyHtmlEditDoc(app)); });
    // The browse and edit views are registered as separate classes under separate names, each
    // built the same way.
    registry.RegisterView("CMyHtmlView",
                          [&app] { return static_cast<CView*>(new CMyHtmlView(app)); });
    registry.RegisterView("CMyHtmlEditView",
                          [&app] { return static_cast<CView*>(new CMyHtmlEditView(app)); });
}
