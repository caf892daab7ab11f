// Names of parameterised test cases: ctest lists them, so they must read well and stay the
// same from one build to the next.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace testsupport {

// `text` as a test name: letters and digits kept, each run of anything else one underscore,
// none at either end; "empty" for a text without letters or digits.
inline std::string Identifier(std::string_view text)
{
    std::string name;
    bool gap = false;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
            if (gap && !name.empty())
                name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? std::string("empty") : name;
}

} // namespace testsupport
