#pragma once

class MainAppServices;

// Registers the web documents' classes with the class registry, each made for the application it
// belongs to: the document "CMyHtmlEditDoc" of template 133 and its views "CMyHtmlView" (browse
// mode) and "CMyHtmlEditView" (edit mode); and the prompts of the views' own commands.
void RegisterWebViewClasses(MainAppServices& app);
