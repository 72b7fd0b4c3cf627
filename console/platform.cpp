/*
 * Runs a program body in two nested try blocks: the inner one finishes the console and rethrows,
 * the outer one turns each kind of exception into output and an exit code.
 */
#include "platform.h"

#include <exception>
#include <ostream>

#include "code_page.h"

namespace console {

int runProgram(std::string_view programName, Platform& platform, const ProgramBody& body, std::ostream& out,
               std::ostream& err) {
    try {
        try {
            body(platform);
            // If this call throws, the handler below calls finish() a second time.
            platform.console.finish();
            return 0;
        } catch (...) {
            platform.console.finish();
            throw;
        }
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    } catch (const BreakStop&) {
        out << "^C\r\n" << std::flush;
        return 255;
    } catch (const RunError& error) {
        out << error.report() << std::flush;
        err << programName << ": " << cp437ToUtf8(error.fileName) << ": " << error.reason << '\n' << std::flush;
        // The DOS failure number doubles as the exit code.
        return error.code;
    } catch (const std::exception& error) {
        err << programName << ": " << error.what() << '\n' << std::flush;
        return 1;
    }
}

}  // namespace console
