// libFuzzer target for the command-line rules. Built and run by scripts/fuzz.sh
// with ASan and UBSan. The input is the command-line tail (a NUL-terminated
// copy of exactly the input). Beyond "no crash, no read past the text" it
// checks that the outcome is one of those the rules allow: a help request and
// nothing else; a "/temp" folder; an unattended mode with its options; or the
// wizard, with at most a "/log" file. Every folder or file taken is a piece of
// the input, and blanks around the text change nothing.
#include "startup/portable/command_line_rules.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "command_line_fuzz: %s\n", what);
        std::abort();
    }
}

bool Same(const CommandLineRequest& a, const CommandLineRequest& b) {
    return a.showHelp == b.showHelp && a.hasTempFolder == b.hasTempFolder && a.tempFolder == b.tempFolder.c_str() &&
           a.mode == b.mode && a.installFolder == b.installFolder.c_str() && a.dataFolder == b.dataFolder.c_str() &&
           a.noStartMenuFolder == b.noStartMenuFolder && a.desktopIcon == b.desktopIcon &&
           a.logFile == b.logFile.c_str();
}

bool PieceOf(const SetupString& value, const char* input) { return std::strstr(input, value.c_str()) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input and its terminator on the heap, so that ASan sees any read past the end.
    char* text = new char[size + 1];
    std::memcpy(text, data, size);
    text[size] = '\0';
    const CommandLineRequest request = InterpretCommandLine(text);

    Check(request.mode == SetupMode::Wizard || request.mode == SetupMode::Silent ||
              request.mode == SetupMode::Passive,
          "a mode outside the enum");
    Check(request.hasTempFolder || request.tempFolder.Empty(), "a temporary folder without \"/temp\"");
    Check(PieceOf(request.tempFolder, text) && PieceOf(request.installFolder, text) &&
              PieceOf(request.dataFolder, text) && PieceOf(request.logFile, text),
          "a folder or file that is not a piece of the command line");
    const CommandLineRequest plain;
    if (request.showHelp) {
        CommandLineRequest onlyHelp;
        onlyHelp.showHelp = true;
        Check(Same(request, onlyHelp), "a help request with another effect");
    }
    if (request.mode == SetupMode::Wizard)
        Check(request.installFolder.Empty() && request.dataFolder.Empty() && !request.noStartMenuFolder &&
                  !request.desktopIcon,
              "an unattended option in a wizard run");
    if (request.mode == SetupMode::Wizard && !request.logFile.Empty())
        Check(!request.hasTempFolder && !request.showHelp, "a wizard run's \"/log\" with another option");

    // Only the start of the trimmed text counts: text not starting with an option changes nothing.
    const char* start = text + std::strspn(text, kBlanks);
    if (*start != '/' && *start != '-') Check(Same(request, plain), "text without an option had an effect");

    // Blanks around the whole text are trimmed before anything is read.
    const std::string padded = std::string(" \t\r\n") + text + "\r\n \t";
    Check(Same(request, InterpretCommandLine(padded.c_str())), "blanks around the text changed the outcome");
    Check(Same(plain, InterpretCommandLine(nullptr)) && Same(plain, InterpretCommandLine("")),
          "an empty command line had an effect");
    delete[] text;
    return 0;
}
