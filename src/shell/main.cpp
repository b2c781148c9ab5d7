// The entry point: builds the machine for this host, starts a frontend and runs the program.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/files/temporary_files.h"
#include "platform/frontend/frontend_choice.h"
#include "platform/frontend/headless/headless_frontend.h"
#include "platform/machine.h"
#include "platform/speech/narration_setup.h"
#include "program/program.h"
#include "shell/startup.h"
#if DXV_WITH_SDL
#include "platform/frontend/sdl/sdl_frontend.h"
#endif
#if DXV_WITH_TTY
#include "platform/frontend/tty/tty_frontend.h"
#endif
#if DXV_WITH_WEB
#include "platform/frontend/web/web_frontend.h"
#include "platform/speech/web/page_speech.h"
#endif
#if DXV_BUILT_IN_COMMANDS
#include "built_in_commands/built_in_commands.h"
#endif
#if DXV_WITH_SPEECH
#include "platform/speech/dispatcher/speech_dispatcher.h"
#endif

namespace {

using namespace dxv;

std::unique_ptr<Frontend> StartHeadless(Machine& machine, std::string& error) {
    HeadlessOptions options;
    if (!HeadlessOptionsFromEnvironment(options, error)) {
        return nullptr;
    }
    return HeadlessFrontend::Start(machine, options, error);
}

// Tried in this order when DXV_FRONTEND does not name one: the page in a browser, the window
// when a display is there, else the terminal, else headless.
constexpr std::array kFrontends {
#if DXV_WITH_WEB
    FrontendEntry{"web", WebPageAvailable, StartWebFrontend},
#endif
#if DXV_WITH_SDL
        FrontendEntry{"sdl", SdlDisplayAvailable, StartSdlFrontend},
#endif
#if DXV_WITH_TTY
        FrontendEntry{"tty", TtyAvailable, StartTtyFrontend},
#endif
        FrontendEntry{"headless", [] { return true; }, StartHeadless},
};

// DXV_DRIVE_A=/dir and so on map drive letters to host folders.
DosPaths HostPaths() {
    DosPaths paths(std::filesystem::current_path().string());
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string name = std::string("DXV_DRIVE_") + letter;
        if (const char* folder = std::getenv(name.c_str()); folder != nullptr && *folder) {
            paths.MapDrive(letter, folder);
        }
    }
    return paths;
}

std::string CommandLineText(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        text += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const std::string commandLine = CommandLineText(argc, argv);
    if (const HostRequest request = ChooseHostRequest(commandLine); request != HostRequest::None) {
        std::fputs(HostRequestText(request).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    Machine machine(MakeRealClock(), HostPaths());
#if DXV_BUILT_IN_COMMANDS
    // A host that starts no processes runs the shipped commands in this one.
    machine.Commands().SetBuiltInCommands(BuiltInCommands());
#endif
    std::string error;
    std::unique_ptr<Frontend> frontend = StartFrontend(kFrontends, machine, error);
    if (!frontend) {
        std::fprintf(stderr, "dxv: %s\n", error.c_str());
        return 2;
    }
#if DXV_WITH_SPEECH
    SetUpNarration(machine, *frontend, StartSpeechDispatcher);
#elif DXV_WITH_WEB
    // The page's screen reader hears every utterance; the browser's voice speaks on request.
    machine.Narration().AddSink(MakeLiveRegion());
    SetUpNarration(machine, *frontend, StartWebSpeech);
#else
    SetUpNarration(machine, *frontend, {});
#endif
    // After the frontend, which may handle some of these signals its own way.
    RemoveTemporaryFilesOnSignals();
    Program program(machine);
    int status = 1;
    try {
        status = RunProgram(program, commandLine);
    } catch (const std::exception& e) {
        // Something the program cannot go on from: what it was writing is dropped, so the
        // files on disk keep their old contents.
        std::fprintf(stderr, "dxv: %s\n", e.what());
        machine.Files().AbandonAll();
    }
    return machine.Shutdown(status);
}
