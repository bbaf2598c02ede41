#pragma once

class MainAppServices;

// Registers the text documents' classes with the class registry, each made for the application
// it belongs to: the document "CWordAnalyzerDoc", the views "CSourceRichEditView",
// "CWordAnalyzerView" and "CWordListView", and the dialog "CWordListWordEntryDlg".
void RegisterAnalysisClasses(MainAppServices& app);
