// A check that the POSIX and the Windows printer tests share.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "console/printer.h"
#include "support/scripted_platform.h"

namespace print_jobs {

// Two jobs through a printer whose command appends its input to `file`: every byte value
// reaches it unchanged, each job as it ends.
inline void expectJobsAppended(console::Printer& printer, const testing_support::TempDir& dir, std::string_view file) {
    const std::string bytes = testing_support::everyByte();
    printer.write(bytes);
    printer.write("|end");
    printer.endJob();
    EXPECT_EQ(dir.readFile(file), bytes + "|end");
    printer.write("again");
    printer.endJob();
    EXPECT_EQ(dir.readFile(file), bytes + "|endagain");
}

}  // namespace print_jobs
