#include "platform/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/control_flow.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/run_signals.h"
#include "platform/screen.h"

// Last: its capability names are macros (bell, lines, columns ...).
#include <term.h>

namespace {
// How long the rest of an escape sequence may take before a lone ESC counts as the Esc key.
constexpr int escapeDelayMilliseconds = 25;
const char* const tooSmallNotice = "QUINTARO needs an 80x25 terminal";
// The PC's colour order (black, blue, green, cyan, red, magenta, brown, grey) in the terminal's.
constexpr short terminalColourOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

SCREEN* terminal = nullptr;
bool cursesActive = false;
sigset_t waitMask;   // the signal mask while blocked in the key wait: the resize signal let in

bool coloursAvailable = false;
bool sixteenColours = false;
short pairOf[16][8] = {};
int nextPair = 1;
bool utf8Output = false;
wchar_t glyphOf[256];

Cell shown[screenRows + 1][screenColumns + 1];
bool shownValid = false;
bool terminalTooSmall = false;
long bellsRung = 0;
int lastLines = 0;
int lastColumns = 0;

std::terminate_handler previousTerminate = nullptr;

// The user's locale for the characters, falling back to UTF-8 when it has another codeset. Numbers
// stay in the C form: the pool file and every number on screen use a decimal point.
void chooseLocale() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
    codeset = nl_langinfo(CODESET);
    utf8Output = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    for (int byte = 0; byte < 256; ++byte) {
        char32_t glyph = cp437Glyph(static_cast<unsigned char>(byte));
        wchar_t wide = static_cast<wchar_t>(glyph);
        // A glyph the terminal cannot show in one column would shift the rest of its row.
        if (glyph >= 0x80 && (!utf8Output || ::wcwidth(wide) != 1)) wide = L'?';
        glyphOf[byte] = wide;
    }
}

void restoreTerminal() {
    if (!cursesActive) return;
    cursesActive = false;
    endwin();
}

[[noreturn]] void restoreThenTerminate() {
    restoreTerminal();
    if (previousTerminate) previousTerminate();
    std::abort();
}

short colourPair(int foreground, int background) {
    if (!coloursAvailable) return 0;
    if (!sixteenColours) foreground &= 7;
    short& pair = pairOf[foreground][background];
    if (pair == 0 && nextPair < std::min(COLOR_PAIRS, 32767)) {
        short terminalForeground = terminalColourOf[foreground & 7];
        if (foreground >= 8) terminalForeground += 8;
        init_pair(static_cast<short>(nextPair), terminalForeground, terminalColourOf[background]);
        pair = static_cast<short>(nextPair++);
    }
    return pair;
}

attr_t cellAttributes(const Cell& cell) {
    if (coloursAvailable) return !sixteenColours && cell.foreground >= 8 ? A_BOLD : A_NORMAL;
    attr_t attributes = cell.foreground >= 8 ? A_BOLD : A_NORMAL;
    return cell.background != 0 ? attributes | A_REVERSE : attributes;
}

void drawCell(int row, int column) {
    const Cell& cell = screen.cells[row][column];
    wchar_t text[2] = {glyphOf[cell.character], L'\0'};
    cchar_t shape;
    setcchar(&shape, text, cellAttributes(cell), colourPair(cell.foreground, cell.background & 7),
             nullptr);
    mvadd_wch(row - 1, column - 1, &shape);
}

// After a resize (and at the start): a whole new picture, or the notice when it does not fit.
void fitToTerminal() {
    lastLines = LINES;
    lastColumns = COLS;
    terminalTooSmall = LINES < screenRows || COLS < screenColumns;
    clear();
    shownValid = false;
    if (terminalTooSmall) {
        curs_set(0);
        mvaddnstr(0, 0, tooSmallNotice, COLS);
    }
}

// The screen model onto the terminal: only the cells that changed since the last time.
void mirrorScreen() {
    if (!terminalTooSmall) {
        for (int row = 1; row <= screenRows; ++row)
            for (int column = 1; column <= screenColumns; ++column)
                if (!shownValid || shown[row][column] != screen.cells[row][column]) {
                    drawCell(row, column);
                    shown[row][column] = screen.cells[row][column];
                }
        shownValid = true;
        if (screen.cursorVisible) {
            // Column 81 (a full row) shows after column 80 when the terminal has room for it.
            int column = std::min(screen.column, COLS > screenColumns ? screenColumns + 1 : screenColumns);
            move(screen.row - 1, column - 1);
            curs_set(1);
        } else {
            curs_set(0);
        }
    }
    if (screen.bells != bellsRung) {
        bellsRung = screen.bells;
        beep();
    }
    refresh();
}

// Before the printer may keep the program waiting: the screen, when it differs from what the
// terminal shows.
void showChangedScreen() {
    if (!cursesActive || terminalTooSmall) return;
    bool changed = !shownValid || screen.bells != bellsRung;
    for (int row = 1; row <= screenRows && !changed; ++row)
        for (int column = 1; column <= screenColumns && !changed; ++column)
            changed = shown[row][column] != screen.cells[row][column];
    if (changed) mirrorScreen();
}

long long nowInMilliseconds() {
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class TerminalKeys : public KeySource {
public:
    std::string pollKey() override {
        endRunIfSignalled();
        mirrorScreen();
        waitForInput(0);
        if (decoder.pending() && nowInMilliseconds() - lastByteAt >= escapeDelayMilliseconds)
            decoder.timeOut();
        ringForRefused();
        dropKeysWhileTooSmall();
        return decoder.takeKey();
    }

    std::string waitKey() override {
        for (;;) {
            endRunIfSignalled();
            ringForRefused();
            dropKeysWhileTooSmall();
            std::string k = decoder.takeKey();
            if (!k.empty()) return k;
            mirrorScreen();
            if (!waitForInput(decoder.pending() ? escapeDelayMilliseconds : -1)) decoder.timeOut();
        }
    }

private:
    // Blocks in the terminal's read (never spinning) until bytes, a signal or the time-out come;
    // false when the time ran out with nothing.
    bool waitForInput(int milliseconds) {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {signalWakeHandle(), POLLIN, 0}};
        timespec limit {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
        int ready = ::ppoll(watched, watched[1].fd >= 0 ? 2 : 1, milliseconds < 0 ? nullptr : &limit,
                            &waitMask);
        if (ready < 0) {
            if (errno != EINTR) throw RunEndedBySignal{SIGHUP};
            takeResize();   // the resize signal, or one of ours, which the caller checks
            return true;
        }
        if (ready == 0) return false;
        if (watched[1].revents != 0) drainSignalWake();
        if (watched[0].revents != 0) readTerminal();
        return true;
    }

    void readTerminal() {
        unsigned char bytes[256];
        ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (count <= 0) throw RunEndedBySignal{SIGHUP};   // end of input: the terminal has gone
        for (ssize_t i = 0; i < count; ++i) decoder.feed(bytes[i]);
        lastByteAt = nowInMilliseconds();
    }

    // ncurses notes the resize in its own signal handler and reports it when asked for a key.
    void takeResize() {
        for (int code = getch(); code != ERR; code = getch()) {
            if (code == KEY_RESIZE) fitToTerminal();
            else if (code >= 0 && code < 256) decoder.feed(static_cast<unsigned char>(code));
        }
    }

    void ringForRefused() {
        if (decoder.takeRefused() > 0) beep();
    }

    // A key typed while the screen cannot be shown answers nothing the user could see.
    void dropKeysWhileTooSmall() {
        if (!terminalTooSmall) return;
        while (!decoder.takeKey().empty()) beep();
    }

    KeyDecoder decoder;
    long long lastByteAt = 0;
};

// The terminal's description must have cursor addressing and clearing: without them (TERM=dumb,
// a printing terminal) the screen cannot be drawn. Asked before anything is sent to it.
bool canDrawScreen() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
    auto has = [](const char* capability) {
        char* text = tigetstr(capability);
        return text != nullptr && text != reinterpret_cast<char*>(-1) && *text != '\0';
    };
    bool drawable = has("cup") && has("clear");
    del_curterm(cur_term);
    return drawable;
}

bool openTerminal() {
    if (!canDrawScreen()) return false;
    terminal = newterm(nullptr, stdout, stdin);
    if (terminal == nullptr) return false;
    cursesActive = true;
    raw();                          // Ctrl-C and Ctrl-Z arrive as keys
    noecho();
    nonl();                         // Enter arrives as 13
    keypad(stdscr, FALSE);          // the key decoder reads the escape sequences itself
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(escapeDelayMilliseconds);
    scrollok(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        // ncurses puts pair 0 back after every update; as the terminal's own colours that is one
        // short reset. Every colour of the screen model, black and grey too, has a pair of its
        // own, and the blank around the screen (and the too-small notice) stays grey on black.
        use_default_colors();
        coloursAvailable = true;
        sixteenColours = COLORS >= 16;
        bkgdset(COLOR_PAIR(colourPair(7, 0)));
    }
    // The resize signal is let in only while the key wait blocks, so none slips past it.
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    sigprocmask(SIG_BLOCK, &resize, &waitMask);
    sigdelset(&waitMask, SIGWINCH);
    fitToTerminal();
    return true;
}

std::string sgrOf(const Cell& cell) {
    if (!coloursAvailable) return "\033[0m";
    int foreground = cell.foreground;
    std::string code = "\033[0";
    if (!sixteenColours && foreground >= 8) code += ";1";
    code += ';';
    if (foreground >= 8) code += std::to_string((sixteenColours ? 90 : 30) + terminalColourOf[foreground & 7]);
    else code += std::to_string(30 + terminalColourOf[foreground]);
    code += ';' + std::to_string(40 + terminalColourOf[cell.background & 7]) + 'm';
    return code;
}

// The alternate screen that endwin() leaves would take the final box with it, so the box is
// written again on the ordinary screen, with the cursor left at row 24, column 1 for the shell.
void reprintFinalScreen() {
    if (lastLines < screenRows || lastColumns < screenColumns) return;
    std::string out = "\033[0;40m\033[2J";
    std::string colours;
    for (int row = 1; row <= screenRows; ++row) {
        out += "\033[" + std::to_string(row) + ";1H";
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = screen.cells[row][column];
            std::string wanted = sgrOf(cell);
            if (wanted != colours) out += colours = wanted;
            wchar_t glyph = glyphOf[cell.character];
            out += glyph < 0x80 ? std::string(1, static_cast<char>(glyph))
                                : cp437ToUtf8(std::string(1, static_cast<char>(cell.character)));
        }
    }
    out += "\033[0m\033[24;1H";
    for (std::size_t done = 0; done < out.size();) {
        ssize_t written = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
}
}  // namespace

int runInTerminal(void (*program)()) {
    // Before the terminal is set up, so that ncurses leaves these signals to us.
    catchRunEndingSignals();
    chooseLocale();
    if (!openTerminal()) {
        const char* name = std::getenv("TERM");
        std::fprintf(stderr, "quintaro: cannot drive this terminal (TERM=%s)\n", name ? name : "");
        return 1;
    }
    previousTerminate = std::set_terminate(restoreThenTerminate);
    std::atexit(restoreTerminal);

    TerminalKeys keys;
    installKeySource(&keys);
    installScreenMirror(showChangedScreen);
    int status = 0;
    try {
        program();
        restoreTerminal();
        reprintFinalScreen();
    } catch (const RunEndedBySignal& ended) {
        restoreTerminal();
        if (!endsWithExitStatus(ended.signal)) raiseWithDefaultAction(ended.signal);
        status = 128 + ended.signal;
    }
    restoreDefaultActions();
    installScreenMirror(nullptr);
    installKeySource(nullptr);
    return status;
}
