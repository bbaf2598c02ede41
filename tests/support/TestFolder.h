#pragma once

#include "tests/support/TemporaryFolder.h"

#include <filesystem>

// A temporary folder for one engine test that is also the runtime folder of its shared block.
class TestFolder : public TemporaryFolder {
public:
    TestFolder() { UseAsRuntimeFolder(); }

    std::filesystem::path Path() const { return path(); }
};
