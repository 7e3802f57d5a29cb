// The whole setup run in-process, unattended, with one allocation made to fail once the run is under way:
// a deployment tool must see a failure, not an installation (a wizard run keeps exit code 0). A program of
// its own, as the run leaves process-wide state behind (the log, the unattended answers).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "driver.h"
#include "failing_malloc.h"
#include "startup/startup.h"
#include "startup/unattended.h"
#include "user_registry.h"

namespace {

TEST(ExhaustedMemory, AnUnattendedRunEndsWithItsCodeAndSaysSo) {
    driver::ResetSetupRegistry();
    HMODULE setup = LoadLibraryExA(driver::BuiltFile("KVR_SETUP_EXE").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(setup, nullptr);
    const std::string scratch = driver::ScratchFolder("kvr-exhausted");
    const std::string log = scratch + "\\setup.log";
    // A program folder of an unusual length: the line that logs it is the first text of that size.
    std::string program = scratch + "\\Korvane ";
    program.append(173 - program.size(), 'k');
    const std::string tail = "/silent /dir \"" + program + "\" /log \"" + log + "\"";
    int code = -1;
    {
        testsupport::FailingMalloc failing(sizeof "folder: " + program.size());
        code = RunSetup(setup, tail.c_str());
        EXPECT_GE(failing.Failures(), 1);
    }
    EXPECT_EQ(code, kExitOutOfMemory);
    const std::string text = driver::ReadFileText(log);
    EXPECT_NE(text.find("ERROR: Not enough memory to continue the installation."), std::string::npos) << text;
    EXPECT_EQ(text.find("folder: " + program), std::string::npos) << text;
    EXPECT_FALSE(driver::FileExists(program + "\\kvr.exe"));
    FreeLibrary(setup);
    driver::RemoveTree(scratch);
    driver::ResetSetupRegistry();
}

}  // namespace
