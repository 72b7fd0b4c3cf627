// The printer LPT1: the setting chooses a command, a path or the system's spooler; the
// system's own file (printer_posix.cpp, printer_windows.cpp) reaches each.
#include "printer.h"

#include "printer_system.h"

namespace console {

namespace detail {

namespace {

// A printer that is not there: every write fails with "not ready".
class MissingPrinter final : public Printer {
public:
    explicit MissingPrinter(std::string why) : reason(std::move(why)) {}
    void write(std::string_view, Place where) override { raiseRunError(152, printerName, reason, where); }
    void endJob(Place) override {}

private:
    std::string reason;
};

}  // namespace

std::unique_ptr<Printer> makeMissingPrinter(std::string reason) {
    return std::make_unique<MissingPrinter>(std::move(reason));
}

}  // namespace detail

std::vector<std::string> splitPrinterCommand(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : command) {
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::unique_ptr<Printer> makePrinter(std::string_view setting) {
    if (setting.starts_with('|')) {
        auto words = splitPrinterCommand(setting.substr(1));
        if (words.empty()) return detail::makeMissingPrinter("LPT1 names no command after |");
        return detail::makeCommandPrinter(std::move(words));
    }
    if (!setting.empty()) return detail::makePathPrinter(std::string(setting));
    return detail::makeSpoolerPrinter();
}

std::unique_ptr<Printer> makeLpt1Printer() { return makePrinter(detail::lpt1Setting()); }

}  // namespace console
