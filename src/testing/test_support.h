#pragma once
// Shared test support: a fresh engine per test case and a private data folder per test.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace engine::testing {

// The data folder of the running test (created empty for every test case).
std::string TestDataDir();

// A file's bytes as they are on disk ("" when it cannot be read).
std::string FileBytes(const std::filesystem::path& path);
// The copies a damaged store at `path` was moved aside to ("<name>.corrupt-<time>" beside it).
std::vector<std::filesystem::path> MovedAsideCopies(const std::filesystem::path& path);

// Fixture: a fresh engine (so a fresh game) for each test case.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine_(std::make_unique<Engine>()) {}
    Engine& engine() { return *engine_; }
    void Step(int frames = 1, float dt = 1.0f / 60.0f) { engine_->StepFrames(frames, dt); }
    std::unique_ptr<Engine> engine_;
};

// A test environment for tests that talk to loopback servers: a proxy from the environment would
// send their requests elsewhere. Register it before any test starts a thread:
//     ::testing::AddGlobalTestEnvironment(new engine::testing::NoProxyEnvironment);
class NoProxyEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

// The content folder the game ships (VELMORA_CONTENT_DIR).
std::string ShippedContentDir();

// Fixture: a fresh engine reading the shipped content (whatever folder an earlier test chose).
class ShippedContentTest : public EngineTest {
protected:
    ShippedContentTest();
};

}  // namespace engine::testing
