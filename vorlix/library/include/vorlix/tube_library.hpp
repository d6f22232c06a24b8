#pragma once

// The tube library: one setup file a tube type, shipped with vorlix, plus
// the files in the user's own folder, which add types or replace shipped
// ones of the same name. A type is found by its name or an alias in any
// letter case.
//
// A user file that cannot be used is skipped, and the library goes on
// without it; the names it stands for (its file name, and its type name
// and aliases where it gives them) are then refused, and so is every type
// that answers to one of them: the user meant that file, and a shipped
// type must not be sent in its place.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlix/tube_setup.hpp"

namespace vorlix {

struct library_tube {
    tube_setup setup;  // setup.tube is the type's name
    std::filesystem::path file;
    bool user_file = false;         // from the user's folder
    bool replaces_shipped = false;  // a user file in place of a shipped type
};

// A user file the library left out, and why: a text that names the file.
struct skipped_tube_file {
    std::filesystem::path file;
    std::string reason;
    std::vector<std::string> names;  // the names refused for it
};

// A name the library does not hold; the text says so and names the types
// of the same family, if any: no tube "6L6" in the library; did you mean
// 6L6GC (octal, beam power tube, glass, 30 W plate)?
class unknown_tube : public setup_error {
public:
    unknown_tube(const std::string& text, std::optional<std::string> nearest)
        : setup_error(text), nearest_(std::move(nearest)) {}

    const std::optional<std::string>& nearest() const noexcept { return nearest_; }

private:
    std::optional<std::string> nearest_;
};

// A name that a skipped user file stands for; the text names the file and
// its fault.
class refused_tube : public setup_error {
public:
    refused_tube(const std::string& text, std::filesystem::path file) : setup_error(text), file_(std::move(file)) {}

    const std::filesystem::path& file() const noexcept { return file_; }

private:
    std::filesystem::path file_;
};

// Type names and aliases are file names too: letters, digits and . _ + -
// of ASCII, at least one.
bool is_plain_tube_name(std::string_view name);

// A suggested name with what it is: "6CG7 (noval, medium-mu double
// triode)", from its base and description.
std::string suggested_tube_text(const std::string& name, const tube_setup& setup);

class tube_library {
public:
    // Reads every .toml file in the shipped folder, then in the user folder
    // (which need not exist). Throws setup_error for a shipped file that is
    // no valid setup, has no plain tube name, or shares a name or alias with
    // another type, and for a folder that cannot be read. A user file with
    // such a fault, or that cannot be read at all, is skipped (a user file
    // may share only its name, with a shipped type it then replaces).
    tube_library(const std::filesystem::path& shipped, const std::optional<std::filesystem::path>& user);

    // By name or alias, any letter case; nullptr when there is none or the
    // name is refused.
    const library_tube* find(std::string_view name) const;
    // As find; throws refused_tube for a refused name, unknown_tube when
    // there is none.
    const library_tube& at(std::string_view name) const;
    // The skipped file that makes this name refused; nullptr for none.
    const skipped_tube_file* refusal(std::string_view name) const;
    // The names of the types that a name the library does not hold may
    // have meant, closest first, at most three, one a type: those of the
    // same family only (6L6GC for 6L6, never 6CG7 for 6CA7).
    std::vector<std::string> suggestions(std::string_view name) const;
    // The first of them.
    std::optional<std::string> nearest_name(std::string_view name) const;
    // "did you mean 6CG7 (noval, medium-mu double triode)?", with "or"
    // between several; "no close match" for none.
    std::string suggestion_text(std::string_view name) const;

    // In name order; with a pattern, the types whose name or an alias
    // contains it, in any letter case.
    std::vector<const library_tube*> list(std::string_view pattern = {}) const;

    // The user's files that were left out, in name order.
    const std::vector<skipped_tube_file>& skipped() const noexcept { return skipped_; }

private:
    void add(library_tube tube);
    void skip(const std::filesystem::path& file, const std::string& reason, const std::optional<tube_setup>& setup);
    void refuse_types_of_skipped_names();

    std::vector<library_tube> tubes_;
    std::vector<skipped_tube_file> skipped_;
};

}  // namespace vorlix
