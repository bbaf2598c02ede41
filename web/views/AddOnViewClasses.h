#pragma once

class MainAppServices;

// Registers the view of the add-on panes ("CAddOnHtmlView") and the mini browser
// ("CMiniBrowserDlg") with the class registry, made for the application they belong to.
void RegisterAddOnViewClasses(MainAppServices& app);
