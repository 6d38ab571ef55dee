/*
 * Reads one password line from standard input, with terminal echo off while the user types.
 * EchoOff saves the terminal settings and puts them back when its scope ends. The signal handler
 * shares g_saved and g_echoOff with it, so an interrupted prompt restores them too.
 */
#include "tools/users/PasswordPrompt.h"

#include <csignal>
#include <cstdio>
#include <sodium.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace brelova::users {

namespace {

termios g_saved;
volatile std::sig_atomic_t g_echoOff = 0;

// Ctrl+C while echo is off must not leave the terminal without echo.
extern "C" void restoreAndExit(int sig)
{
    if (g_echoOff)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    // With the default action back in place, the raised signal ends the process as it would have
    // without this handler.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

struct EchoOff
{
    bool active = false;
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &g_saved) != 0)
            return;
        termios quiet = g_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ICANON;
        std::signal(SIGINT, restoreAndExit);
        std::signal(SIGTERM, restoreAndExit);
        std::signal(SIGHUP, restoreAndExit);
        // Set before echo goes off, so a signal arriving between the two steps still restores the
        // terminal.
        g_echoOff = 1;
        active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        if (!active)
            g_echoOff = 0;
    }
    ~EchoOff()
    {
        if (active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
        g_echoOff = 0;
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    }
};

// One line of standard input without its line end; false at end of input.
bool readLine(std::string& line)
{
    line.clear();
    int c;
    while ((c = std::getchar()) != EOF) {
        if (c == '\n')
            return true;
        line.push_back(char(c));
    }
    // A last line without a newline still counts; an empty line returned true above, so only a
    // bare end of input gives false.
    return !line.empty();
}

} // namespace

std::optional<QString> readPassword(const QString& prompt)
{
    const bool terminal = isatty(STDIN_FILENO) == 1;
    std::string line;
    bool ok;
    if (terminal) {
        std::fputs(prompt.toUtf8().constData(), stderr);
        std::fflush(stderr);
        EchoOff quiet;
        ok = readLine(line);
        std::fputs("\n", stderr);
    } else {
        ok = readLine(line);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::optional<QString> result;
    if (ok)
        result = QString::fromUtf8(line.data(), qsizetype(line.size()));
    if (!line.empty())
        sodium_memzero(line.data(), line.size());
    return result;
}

} // namespace brelova::users
