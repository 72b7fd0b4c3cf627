// UTF-8 text to code page 437 text.
#include "text_convert.h"

#include "source_format.h"

namespace tools {

// Converts line by line and carries on past a fault, so one call gathers the findings of the whole
// text, and bytes may be incomplete when there are any.
ConvertedText convertText(std::string_view utf8, std::string_view fileName) {
    ConvertedText result;
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    int number = 0;
    while (!utf8.empty()) {
        std::size_t end = utf8.find('\n');
        std::string_view line = utf8.substr(0, end);
        // Without a line feed, end + 1 would wrap to 0 and the loop would never finish.
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
        ++number;
        // Only one CR is dropped; another before it reaches lineToCp437 as a control character.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string place = std::string(fileName) + ":" + std::to_string(number);
        std::string bytes = lineToCp437(line, place, result.findings);
        int bad = forbiddenNameByte(bytes);
        if (bad >= 0)
            result.findings.push_back({true, place, "a character that becomes code " + std::to_string(bad) +
                                                        " (\u266A, \u25D9 or \u2192), which breaks a DOS text file"});
        result.bytes += bytes;
        // "a\nb" becomes "a\r\nb".
        if (end != std::string_view::npos) result.bytes += "\r\n";
    }
    return result;
}

}  // namespace tools
