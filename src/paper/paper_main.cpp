// quintaro-paper: the printer's byte stream (the file LPT1) as PDF pages or as plain text.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <unistd.h>

#include "paper/paper.h"
#include "paper/pdf_writer.h"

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
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a wrong\n"
    "command line.\n";

// The defaults make the bare command a filter: standard input to standard output, as an A4 PDF. A
// "-" stands for the standard stream in either place.
struct Options {
    bool text = false;
    PaperSize size = PaperSize::a4;
    std::string input = "-", output = "-";
};

[[noreturn]] void commandLineError(const std::string& message) {
    std::fprintf(stderr, "quintaro-paper: %s\n%s", message.c_str(), usage);
    std::exit(2);
}

[[noreturn]] void fileError(const std::string& name, const char* what) {
    std::fprintf(stderr, "quintaro-paper: %s '%s': %s\n", what, name.c_str(), std::strerror(errno));
    std::exit(1);
}

// Takes all small or all capital letters only: "Letter" is refused.
PaperSize paperSizeNamed(std::string_view name) {
    if (name == "a4" || name == "A4") return PaperSize::a4;
    if (name == "letter" || name == "LETTER") return PaperSize::letter;
    commandLineError("unknown paper size '" + std::string(name) + "' (a4 or letter)");
}

Options readCommandLine(int argc, char** argv) {
    Options options;
    int files = 0;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (!onlyFiles && argument == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && (argument == "--help" || argument == "-h")) {
            std::fputs(usage, stdout);
            std::fputs(help, stdout);
            std::exit(0);
        } else if (!onlyFiles && argument == "--text") {
            options.text = true;
        } else if (!onlyFiles && argument == "--paper") {
            if (i + 1 >= argc) commandLineError("--paper needs a size (a4 or letter)");
            options.size = paperSizeNamed(argv[++i]);
        } else if (!onlyFiles && argument.starts_with("--paper=")) {
            options.size = paperSizeNamed(argument.substr(8));
        } else if (!onlyFiles && argument.size() > 1 && argument[0] == '-') {
            commandLineError("unknown option '" + std::string(argument) + "'");
        } else if (files == 0) {
            options.input = argument;
            ++files;
        } else if (files == 1) {
            options.output = argument;
            ++files;
        } else {
            commandLineError("too many files: '" + std::string(argument) + "'");
        }
    }
    return options;
}

std::string readInput(const std::string& name) {
    std::FILE* file = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (file == nullptr) fileError(name, "cannot open");
    std::string bytes;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    if (std::ferror(file)) fileError(name, "cannot read");
    if (file != stdin) std::fclose(file);
    return bytes;
}

void writeOutput(const std::string& name, const std::string& bytes) {
    std::FILE* file = name == "-" ? stdout : std::fopen(name.c_str(), "wb");
    if (file == nullptr) fileError(name, "cannot write");
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    if (file != stdout) written = std::fclose(file) == 0 && written;
    if (!written) fileError(name == "-" ? "standard output" : name, "cannot write");
}

}   // namespace

int main(int argc, char** argv) {
    // The command line is settled first, so a wrong option, or a PDF bound for the terminal, ends
    // with 2 before any input is opened or waited for.
    Options options = readCommandLine(argc, argv);
    // A PDF's bytes would reach the terminal raw.
    if (!options.text && options.output == "-" && isatty(STDOUT_FILENO))
        commandLineError("a PDF is not for the terminal: name an OUTPUT file or use --text");
    Paper paper = readPaper(readInput(options.input));
    std::string bytes;
    // The result is built in memory before the output is touched, so a failure of the PDF library
    // leaves an existing OUTPUT as it was.
    try {
        bytes = options.text ? paperText(paper) : paperToPdf(paper, options.size);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quintaro-paper: %s\n", failure.what());
        return 1;
    }
    writeOutput(options.output, bytes);
    return 0;
}
