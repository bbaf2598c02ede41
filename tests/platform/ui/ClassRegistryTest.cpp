/*
 * Tests the lazy modules of UiClassRegistry. AddModule promises class names together with a
 * loader, and the loader registers the real dialog factories. The loader runs once, either when a
 * promised class is first created or from LoadModules, and a module that fails or has been removed
 * makes nothing.
 */
#include "platform/ui/documents/ClassRegistry.h"

#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <gtest/gtest.h>

namespace {

// A module of two dialog classes, which registers them when it loads and counts its loads.
struct FixtureModule {
    UiClassRegistry& registry;
    // Counts the loader's calls, so a test can tell whether the module was loaded and how often.
    int loads = 0;
    bool fails = false; // a module that cannot be loaded registers nothing

    void Add() {
        // Each factory sets the dialog's object name to its class name, so a test can see which
        // factory made it. The caller takes ownership of the dialog it gets back.
        registry.AddModule({"CFirstDialog", "CSecondDialog"}, [this] {
            ++loads;
            if (fails) {
                return;
            }
            for (const char* name : {"CFirstDialog", "CSecondDialog"}) {
                registry.RegisterDialog(name, [name] {
                    auto* dialog = new QDialog;
                    dialog->setObjectName(QString::fromLatin1(name));
                    return dialog;
                });
            }
        });
    }
};

TEST(ClassRegistryTest, APromisedClassLoadsItsModuleOnceWhenFirstMade) {
    UiClassRegistry registry;
    FixtureModule module{registry};
    module.Add();
    EXPECT_TRUE(registry.HasDialog("CSecondDialog")) << "promised before it loads";
    EXPECT_TRUE(registry.WaitsForModule("CSecondDialog"));
    EXPECT_FALSE(registry.WaitsForModule("COtherDialog"));
    EXPECT_EQ(module.loads, 0);

    // Creating a promised class runs the loader first. After that both names are truly registered,
    // and neither waits for the module any more.
    const std::unique_ptr<QDialog> second(registry.CreateDialog("CSecondDialog"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->objectName(), QStringLiteral("CSecondDialog"));
    EXPECT_EQ(module.loads, 1);
    EXPECT_FALSE(registry.WaitsForModule("CFirstDialog"));
    const std::unique_ptr<QDialog> first(registry.CreateDialog("CFirstDialog"));
    EXPECT_NE(first, nullptr);
    registry.LoadModules();
    EXPECT_EQ(module.loads, 1) << "loaded once";
    EXPECT_EQ(registry.CreateView("CFirstDialog"), nullptr) << "only the kind it registered";
}

TEST(ClassRegistryTest, LoadModulesLoadsEveryModuleNotLoadedYet) {
    UiClassRegistry registry;
    FixtureModule module{registry};
    module.Add();
    registry.LoadModules();
    EXPECT_EQ(module.loads, 1);
    EXPECT_FALSE(registry.WaitsForModule("CFirstDialog"));
    const std::unique_ptr<QDialog> first(registry.CreateDialog("CFirstDialog"));
    EXPECT_NE(first, nullptr);
    registry.LoadModules();
    EXPECT_EQ(module.loads, 1);
}

TEST(ClassRegistryTest, AModuleThatFailsToLoadMakesNothingAndIsNotTriedAgain) {
    UiClassRegistry registry;
    FixtureModule module{registry};
    module.fails = true;
    module.Add();
    // The first CreateDialog runs the failing loader. The second does not run it again, and the
    // failed module's promised names are withdrawn.
    EXPECT_EQ(registry.CreateDialog("CFirstDialog"), nullptr);
    EXPECT_EQ(registry.CreateDialog("CSecondDialog"), nullptr);
    EXPECT_EQ(module.loads, 1);
    EXPECT_FALSE(registry.HasDialog("CFirstDialog"));
}

TEST(ClassRegistryTest, ARemovedModuleIsNeverLoaded) {
    UiClassRegistry registry;
    FixtureModule module{registry};
    module.Add();
    // Removing the module by one of its class names drops the whole module, so its other class
    // goes too and the loader never runs.
    registry.RemoveModule("CSecondDialog");
    EXPECT_FALSE(registry.HasDialog("CFirstDialog"));
    EXPECT_EQ(registry.CreateDialog("CFirstDialog"), nullptr);
    registry.LoadModules();
    EXPECT_EQ(module.loads, 0);
}

} // namespace
