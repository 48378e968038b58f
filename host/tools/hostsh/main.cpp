// hostsh: the stand-in host without an interface. Loads plug-ins, then runs MEL texts one after another,
// as a user runs blocks in a script editor, processing idle after each.
//
//   hostsh [--interactive] [--api-version N] [--plugin PATH]... [-c TEXT]... [SCRIPT.mel]...
//
// Exit status: 0; 1 when a text stopped on an error that nothing caught; 2 on bad usage or a plug-in
// that did not load.
#include <hostsim/Idle.h>
#include <hostsim/Output.h>
#include <hostsim/Plugins.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: hostsh [--interactive] [--api-version N] [--plugin PATH]... [-c TEXT]... [SCRIPT.mel]...\n";

struct Options {
    bool interactive = false;
    int apiVersion = 201507;
    std::vector<std::string> plugins;
    std::vector<std::string> texts;  // -c texts and script contents, in command-line order
    bool readStandardInput = false;  // neither -c nor a script: one text from standard input
};

int badUsage(const std::string& why) {
    std::fprintf(stderr, "hostsh: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// A folder opens like a file but reads nothing: it is refused, not run as an empty text.
bool readFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

bool parseInt(const std::string& s, int& value) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < 0 || v > 999999999) return false;
    value = static_cast<int>(v);
    return true;
}

// Returns 0 when the command line is good, else the exit status of the usage error.
int parse(int argc, char** argv, Options& opt) {
    bool scriptsOnly = false;
    bool anyText = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (!scriptsOnly && arg == "--") {
            scriptsOnly = true;
        } else if (!scriptsOnly && (arg == "-h" || arg == "--help")) {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (!scriptsOnly && arg == "--interactive") {
            opt.interactive = true;
        } else if (!scriptsOnly && arg == "--api-version") {
            std::string v;
            if (!value(v)) return badUsage("--api-version needs a number");
            if (!parseInt(v, opt.apiVersion))
                return badUsage("--api-version: not a version number: '" + v + "'");
        } else if (!scriptsOnly && arg == "--plugin") {
            std::string v;
            if (!value(v)) return badUsage("--plugin needs a path");
            opt.plugins.push_back(v);
        } else if (!scriptsOnly && arg == "-c") {
            std::string v;
            if (!value(v)) return badUsage("-c needs a MEL text");
            opt.texts.push_back(v);
            anyText = true;
        } else if (!scriptsOnly && arg.size() > 1 && arg[0] == '-') {
            return badUsage("unknown option '" + arg + "'");
        } else {
            std::string text;
            if (!readFile(arg, text)) return badUsage("cannot read script '" + arg + "'");
            opt.texts.push_back(text);
            anyText = true;
        }
    }
    opt.readStandardInput = !anyText;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The host's output and the plug-in's own printf lines share stdio's stdout; unbuffered, they also
    // keep their order against whatever goes to standard error.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    Options opt;
    if (int status = parse(argc, argv, opt)) return status < 0 ? 0 : status;

    hostsim::Session::setState(opt.interactive ? hostsim::HostState::Interactive : hostsim::HostState::Batch);
    hostsim::Session::setApiVersion(opt.apiVersion);
    hostsim::output::setEcho(true);

    for (const auto& plugin : opt.plugins) {
        if (!hostsim::plugins::load(plugin)) return 2;
        hostsim::idle::flush();
    }

    if (opt.readStandardInput)
        opt.texts.emplace_back(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());

    int status = 0;
    for (const auto& text : opt.texts) {
        if (!hostsim::script::runAsUser(text)) status = 1;
        hostsim::idle::flush();
    }
    std::fflush(stdout);
    return status;
}
