/*
 * Gives a test its own path in file_ and gathers log output in log_, while opening the
 * process-wide store is left to the test itself.
 */
#pragma once
// A fresh folder for one store test, the store closed after it, and the log
// lines the store wrote meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Store.h"

class StoreFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel runs apart, the counter keeps tests within one process
        // apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("coralnest-store-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        file_ = dir_ / "coralnest.db";
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        // Closing comes first, so lines logged while closing still reach log_ and the database is
        // not open when its folder goes.
        eng::Store::instance().close();
        eng::setLogSink({});
        std::filesystem::remove_all(dir_);
    }
    eng::Store& store() { return eng::Store::instance(); }
    int logLinesContaining(const std::string& text) const {
        int n = 0;
        for (const auto& l : log_) n += l.find(text) != std::string::npos;
        return n;
    }

    std::filesystem::path dir_, file_;
    std::vector<std::string> log_;
};
