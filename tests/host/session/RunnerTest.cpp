// The runner as users call it: options, standard input, output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// The status stays -1 when the shell could not be started or did not exit normally, a value that
// no expected exit status equals.
struct RunnerRun {
    std::string out;
    int status = -1;
};

// Runs hostsh through the shell with ARGS, standard error joined to standard output.
RunnerRun hostsh(const std::string& args, const std::string& input = "") {
    // The input stands in single quotes, so it must not contain one itself. The %s format passes
    // backslashes on unchanged, so a \n inside a MEL string is left for MEL to read. ARGS is not
    // quoted here: the shell splits it, and callers quote their own texts.
    const std::string command =
        "printf '%s' '" + input + "' | " + std::string(KV_BUILD_DIR) + "/bin/hostsh " + args + " 2>&1";
    RunnerRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // The shell's status is that of the last command in the pipe, which is hostsh.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

const std::string kelvane = "--plugin " + std::string(KV_BUILD_DIR) + "/plug-ins/kelvane.so";
const std::string usage =
    "usage: hostsh [--interactive] [--api-version N] [--plugin PATH]... [-c TEXT]... [SCRIPT.mel]...\n";

TEST(RunnerTest, RunsEachTextInOrderAndReportsWhatHappened) {
    struct Case {
        std::string args;
        std::string input;
        std::string out;
        int status;
    };
    // An error ends its own text but not the run: in the fourth case print(1) is skipped, the next
    // -c still prints 2, and the exit status is 1. Nothing is added between outputs, hence "12".
    const Case cases[] = {
        {kelvane + " -c 'print(`kvVersionInfo -version`)'", "", "version 1.09 (built 8.27.2013)", 0},
        {"", "print(\"from standard input\\n\");", "from standard input\n", 0},
        {"-c 'print(1)' -c 'print(2)'", "print(3);", "12", 0},  // with -c, standard input is not read
        {"-c 'error(\"stop\"); print(1);' -c 'print(2)'", "", "// Error: line 1: stop //\n2", 1},
        {"--api-version 201300 --interactive -c 'print(1)'", "", "1", 0},
    };
    for (const Case& c : cases) {
        RunnerRun run = hostsh(c.args, c.input);
        EXPECT_EQ(run.out, c.out) << c.args;
        EXPECT_EQ(run.status, c.status) << c.args;
    }
}

TEST(RunnerTest, BadUsageAndAPluginThatDoesNotLoadExitWithTwo) {
    struct Case {
        std::string args;
        std::string out;
    };
    // Mistakes in the arguments print the usage text after the message. A plug-in that fails to
    // load shows the host's error alone and keeps the -c text from running, but exits with 2 as
    // well.
    const Case cases[] = {
        {"--api-version", "hostsh: --api-version needs a number\n" + usage},
        {"--api-version 20x", "hostsh: --api-version: not a version number: '20x'\n" + usage},
        {"--plugin", "hostsh: --plugin needs a path\n" + usage},
        {"-c", "hostsh: -c needs a MEL text\n" + usage},
        {"-x", "hostsh: unknown option '-x'\n" + usage},
        {"/no/such/script.mel", "hostsh: cannot read script '/no/such/script.mel'\n" + usage},
        {"/", "hostsh: cannot read script '/'\n" + usage},  // a folder is no script
        {"--plugin /no/such.so -c 'print(1)'",
         "// Error: Cannot load plug-in '/no/such.so': no such file. //\n"},
    };
    for (const Case& c : cases) {
        RunnerRun run = hostsh(c.args);
        EXPECT_EQ(run.out, c.out) << c.args;
        EXPECT_EQ(run.status, 2) << c.args;
    }
}

}  // namespace
