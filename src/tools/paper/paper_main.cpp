// quintaro-paper: the printer's byte stream (the file LPT1) as PDF pages or as plain text.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <exception>
#include <getopt.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/paper/paper.h"
#include "tools/paper/pdf_writer.h"
#include "platform/safe_file.h"
#include "platform/tool_text.h"
#include "platform/whole_file.h"
#include "quintaro_version.h"

namespace {

constexpr const char* usage =
    "usage: quintaro-paper [--text] [--paper a4|letter] [INPUT [OUTPUT]]\n";

constexpr const char* help =
    "Renders the byte stream QUINTARO sends to its printer (the file LPT1) as the paper a\n"
    "printer that understands its control codes would print: one page per form feed.\n"
    "\n"
    "  INPUT               the printer stream; \"-\" or none for standard input\n"
    "  OUTPUT              where to write; \"-\" or none for standard output\n"
    "  --text              plain text instead of PDF: underlined blanks as \"_\",\n"
    "                      each form feed as the line \"(form feed)\"\n"
    "  --paper a4|letter   the sheet size of the PDF (default a4)\n"
    "  --help              this text\n"
    "  --version           the version\n"
    "  --                  the arguments after it are files, even when they begin with \"-\"\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a wrong\n"
    "command line. See man quintaro-paper.\n";

struct Options {
    bool text = false;
    PaperSize size = PaperSize::a4;
    std::string input = "-", output = "-";
};


[[noreturn]] void commandLineError(const std::string& message) {
    std::fprintf(stderr, "quintaro-paper: %s\n%s", printable(message).c_str(), usage);
    std::exit(2);
}

[[noreturn]] void fileError(const std::string& name, const char* what, int error) {
    std::fprintf(stderr, "quintaro-paper: %s '%s': %s\n", what, printable(name).c_str(),
                 std::strerror(error));
    std::exit(1);
}

PaperSize paperSizeNamed(std::string_view name) {
    if (name == "a4" || name == "A4") return PaperSize::a4;
    if (name == "letter" || name == "LETTER") return PaperSize::letter;
    commandLineError("unknown paper size '" + std::string(name) + "' (a4 or letter)");
}

[[noreturn]] void answerAndExit(const char* text) {
    std::exit(writeToStandardOutput(text) ? 0 : 1);
}

Options readCommandLine(int argc, char** argv) {
    enum { textOption = firstLongOnlyOption, paperOption, versionOption };
    static const option longOptions[] = {
        {"text", no_argument, nullptr, textOption},
        {"paper", required_argument, nullptr, paperOption},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, versionOption},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    opterr = 0;   // the messages are the tool's own
    for (int c; (c = getopt_long(argc, argv, ":h", longOptions, nullptr)) != -1;) {
        switch (c) {
        case textOption: options.text = true; break;
        case paperOption: options.size = paperSizeNamed(optarg); break;
        case 'h': answerAndExit((std::string(usage) + help).c_str());
        case versionOption: answerAndExit("quintaro-paper " QUINTARO_VERSION "\n");
        case ':': commandLineError("--paper needs a size (a4 or letter)");   // the one value
        default:   // '?': an unknown option, or a value given to one that takes none
            commandLineError(wrongOptionText(optopt, argv[optind - 1], "h"));
        }
    }
    if (optind < argc) options.input = argv[optind++];
    if (optind < argc) options.output = argv[optind++];
    if (optind < argc) commandLineError("too many files: '" + std::string(argv[optind]) + "'");
    return options;
}

// Far beyond any printout of a pool of 128 players, or of its help file.
constexpr std::size_t longestPrinterStream = 256u << 20;

std::string readInput(const std::string& name) {
    int handle = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) fileError(name, "cannot open", errno);
    std::string bytes;
    WholeFileRead read = readWholeFile(handle, bytes, longestPrinterStream);
    if (handle != STDIN_FILENO) ::close(handle);
    if (read.error) fileError(name, "cannot read", read.error);
    if (read.tooLarge) fileError(name, "larger than 256 MiB, no printout:", EFBIG);
    return bytes;
}

// Standard output, a device or a pipe takes the bytes as a stream.
void writeStream(std::FILE* file, const std::string& name, const std::string& bytes) {
    if (file == nullptr) fileError(name, "cannot write", errno);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    if (file != stdout) written = std::fclose(file) == 0 && written;
    if (!written) fileError(name == "-" ? "standard output" : name, "cannot write", errno);
}

// A file is replaced whole or not at all: a full disk or any other fault leaves the old file as
// it was.
void writeOutput(const std::string& name, const std::string& bytes) {
    if (name == "-") return writeStream(stdout, name, bytes);
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return writeStream(std::fopen(name.c_str(), "wb"), name, bytes);
    ReplaceFault fault = replaceFileSafely(name, bytes);
    if (fault.error == 0) return;
    if (!fault.oldFileKept) fileError(name, "written, but the disk did not confirm", fault.error);
    fileError(name, "cannot write", fault.error);
}

}   // namespace

int main(int argc, char** argv) {
    Options options = readCommandLine(argc, argv);
    // A PDF's bytes would reach the terminal raw.
    if (!options.text && options.output == "-" && isatty(STDOUT_FILENO))
        commandLineError("a PDF is not for the terminal: name an OUTPUT file or use --text");
    Paper paper = readPaper(readInput(options.input));
    std::string bytes;
    try {
        bytes = options.text ? paperText(paper) : paperToPdf(paper, options.size);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quintaro-paper: %s\n", failure.what());
        return 1;
    }
    writeOutput(options.output, bytes);
    return 0;
}
