#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

// toml++ 3.3 runs into undefined behaviour when some characters outside
// ASCII stand where it expects a key, a number or white space. So a file is
// first parsed as a copy in which each such character (each UTF-8 sequence,
// each stray byte) is one '@': that copy parses only if every one of them
// stood inside a string or a comment, where the original is then safe to
// parse; the columns stay the same, as the parser counts characters.
struct ascii_stand_in {
    std::string text;
    std::vector<std::size_t> replaced;  // offsets in text, ascending

    explicit ascii_stand_in(std::string_view original);
    // Whether line and column (from 1) of text hold a stand-in.
    bool replaced_at(std::size_t line, std::size_t column) const;
};

}  // namespace vorlix
