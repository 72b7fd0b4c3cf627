#include "console/printer.h"

#include <gtest/gtest.h>

#include "support/scripted_platform.h"

using namespace console;
using testing_support::everyByte;
using testing_support::TempDir;

TEST(Printer, FileIsAppendedToWithTheBytesUnchanged) {
    TempDir dir;
    dir.writeFile("printout.prn", "earlier\r\n");
    auto printer = makePrinter((dir.path() / "printout.prn").string());
    printer->write(everyByte());
    printer->write("\r\n");
    printer->endJob();
    printer->write("second job");
    EXPECT_EQ(dir.readFile("printout.prn"), "earlier\r\n" + everyByte() + "\r\nsecond job");
}

TEST(Printer, NothingIsOpenedBeforeTheFirstWrite) {
    TempDir dir;
    auto printer = makePrinter((dir.path() / "later.prn").string());
    EXPECT_FALSE(dir.exists("later.prn"));
    printer->write("x");
    EXPECT_TRUE(dir.exists("later.prn"));
}

TEST(Printer, CommandWords) {
    struct Case {
        std::string_view command;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"lp -d office", {"lp", "-d", "office"}},
        {"  tee\t'a b'  ", {"tee", "a b"}},
        {"x \"it's\" ''", {"x", "it's", ""}},
        {"a\"b c\"d", {"ab cd"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(splitPrinterCommand(c.command), c.words);
    }
}
