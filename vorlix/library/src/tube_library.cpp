#include "vorlix/tube_library.hpp"

#include <algorithm>
#include <system_error>

#include "look_alike.hpp"
#include "nearest_name.hpp"
#include "vorlix/text.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix {

namespace {

std::string upper(std::string_view text) { return ascii_upper(std::string(text)); }

std::vector<std::string> names_of(const tube_setup& setup) {
    std::vector<std::string> names{*setup.tube};
    if (setup.aliases) names.insert(names.end(), setup.aliases->begin(), setup.aliases->end());
    return names;
}

bool same_name(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

bool answers_to(const library_tube& tube, std::string_view name) {
    const auto names = names_of(tube.setup);
    return std::any_of(names.begin(), names.end(), [&](const std::string& known) { return same_name(known, name); });
}

// The folder's .toml entries in name order, so that messages do not depend
// on the order the file system lists them in. Whether each is a file that
// can be read is for the reader to find out.
std::vector<std::filesystem::path> tube_files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".toml") files.push_back(it->path());
    if (ec) throw setup_error(utf8_from_path(folder) + ": could not read the tube folder: " + ec.message(), ec);
    std::sort(files.begin(), files.end());
    return files;
}

void require_tube_names(const tube_setup& setup, const std::filesystem::path& file) {
    if (!setup.tube || setup.tube->empty())
        throw setup_error(utf8_from_path(file) + ": a tube file names its type: tube = \"...\"");
    for (const auto& name : names_of(setup))
        if (!is_plain_tube_name(name))
            throw setup_error(utf8_from_path(file) + ": the name \"" + name +
                              "\" is not plain: a tube's names use only the letters A to Z, the digits and . _ + -");
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string suggested_tube_text(const std::string& name, const tube_setup& setup) {
    std::vector<std::string> facts;
    const std::string base = setup.base ? std::string(base_name(*setup.base)) : std::string();
    if (!base.empty()) facts.push_back(base);
    // "Medium-mu double triode, noval": the base is said once, first.
    if (setup.description) {
        std::string_view rest = *setup.description;
        while (!rest.empty()) {
            const auto comma = rest.find(", ");
            auto part = std::string(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
            if (part.empty() || same_name(part, base)) continue;
            // A word in capitals (ECL82, EL34) keeps them.
            if (facts.size() == (base.empty() ? 0u : 1u) && part.size() > 1 && part[0] >= 'A' && part[0] <= 'Z' &&
                part[1] >= 'a' && part[1] <= 'z')
                part[0] = ascii_lower(part[0]);
            facts.push_back(part);
        }
    }
    std::string text = name;
    for (std::size_t i = 0; i < facts.size(); ++i) text += (i == 0 ? " (" : ", ") + facts[i];
    return facts.empty() ? text : text + ")";
}

bool is_plain_tube_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '+' || c == '-';
    });
}

tube_library::tube_library(const std::filesystem::path& shipped, const std::optional<std::filesystem::path>& user) {
    for (const auto& file : tube_files(shipped)) {
        auto setup = load_setup(file);
        require_tube_names(setup, file);
        add(library_tube{std::move(setup), file, false, false});
    }
    std::error_code ec;
    if (!user || !std::filesystem::exists(*user, ec)) return;
    for (const auto& file : tube_files(*user)) {
        std::optional<tube_setup> setup;
        try {
            setup = load_setup(file);
            require_tube_names(*setup, file);
            add(library_tube{*setup, file, true, false});
        } catch (const setup_error& error) {
            skip(file, error.what(), setup);
        }
    }
    refuse_types_of_skipped_names();
}

void tube_library::add(library_tube tube) {
    const auto name = *tube.setup.tube;
    auto replaced = std::find_if(tubes_.begin(), tubes_.end(), [&](const library_tube& known) {
        return !known.user_file && same_name(*known.setup.tube, name);
    });
    // Checked before anything changes: a user file refused here leaves the
    // shipped type it meant to replace in place, for the refusal to find.
    for (const auto& new_name : names_of(tube.setup)) {
        for (auto known = tubes_.begin(); known != tubes_.end(); ++known)
            if (!(tube.user_file && known == replaced) && answers_to(*known, new_name))
                throw setup_error(utf8_from_path(tube.file) + ": the name " + new_name + " is already " +
                                  (same_name(*known->setup.tube, new_name) ? "the type" : "an alias of the type") +
                                  " " + *known->setup.tube + " in " + utf8_from_path(known->file));
    }
    if (tube.user_file && replaced != tubes_.end()) {
        tube.replaces_shipped = true;
        tubes_.erase(replaced);
    }
    tubes_.push_back(std::move(tube));
}

void tube_library::skip(const std::filesystem::path& file, const std::string& reason,
                        const std::optional<tube_setup>& setup) {
    const auto stem = utf8_from_path(file.stem());
    skipped_tube_file skipped{file, reason, {stem}};
    if (const auto meant = trimmed(ascii_look_alike(stem)); !meant.empty() && meant != stem)
        skipped.names.push_back(meant);
    if (setup && setup->tube) {
        for (const auto& name : names_of(*setup)) {
            skipped.names.push_back(name);
            // "7025 " was meant as 7025, and 12АХ7 in Cyrillic as 12AX7.
            if (const auto meant = trimmed(ascii_look_alike(name)); !meant.empty() && meant != name)
                skipped.names.push_back(meant);
        }
    }
    skipped_.push_back(std::move(skipped));
}

void tube_library::refuse_types_of_skipped_names() {
    for (auto& skipped : skipped_) {
        for (auto tube = tubes_.begin(); tube != tubes_.end();) {
            const bool named = std::any_of(skipped.names.begin(), skipped.names.end(),
                                           [&](const std::string& name) { return answers_to(*tube, name); });
            if (!named) {
                ++tube;
                continue;
            }
            // Its other names too: a user file in its place would have
            // taken them with it.
            for (const auto& name : names_of(tube->setup)) skipped.names.push_back(name);
            tube = tubes_.erase(tube);
        }
    }
}

const library_tube* tube_library::find(std::string_view name) const {
    for (const auto& tube : tubes_)
        if (answers_to(tube, name)) return &tube;
    return nullptr;
}

const skipped_tube_file* tube_library::refusal(std::string_view name) const {
    for (const auto& skipped : skipped_)
        if (std::any_of(skipped.names.begin(), skipped.names.end(),
                        [&](const std::string& known) { return same_name(known, name); }))
            return &skipped;
    return nullptr;
}

const library_tube& tube_library::at(std::string_view name) const {
    if (const auto* skipped = refusal(name))
        throw refused_tube(
            "tube \"" + std::string(name) + "\" refused: the user's file for it cannot be used: " + skipped->reason,
            skipped->file);
    if (const auto* tube = find(name)) return *tube;
    throw unknown_tube("no tube \"" + std::string(name) + "\" in the library; " + suggestion_text(name),
                       nearest_name(name));
}

std::vector<std::string> tube_library::suggestions(std::string_view name) const {
    constexpr std::size_t at_most = 3;
    struct candidate {
        std::size_t steps;
        std::string name;
    };
    std::vector<candidate> found;
    for (const auto* tube : list()) {
        std::optional<candidate> best;
        for (const auto& known : names_of(tube->setup)) {
            if (!same_family(name, known)) continue;
            const auto steps = steps_between(name, known);
            if (!best || steps < best->steps) best = candidate{steps, known};
        }
        if (best) found.push_back(*best);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const candidate& a, const candidate& b) { return a.steps < b.steps; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < found.size() && i < at_most; ++i) names.push_back(found[i].name);
    return names;
}

std::optional<std::string> tube_library::nearest_name(std::string_view name) const {
    auto names = suggestions(name);
    if (names.empty()) return std::nullopt;
    return names.front();
}

std::string tube_library::suggestion_text(std::string_view name) const {
    const auto names = suggestions(name);
    if (names.empty()) return "no close match";
    std::string text = "did you mean ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += suggested_tube_text(names[i], find(names[i])->setup);
    }
    return text + "?";
}

std::vector<const library_tube*> tube_library::list(std::string_view pattern) const {
    const auto wanted = upper(pattern);
    std::vector<const library_tube*> found;
    for (const auto& tube : tubes_) {
        const auto names = names_of(tube.setup);
        if (std::any_of(names.begin(), names.end(),
                        [&](const std::string& name) { return upper(name).find(wanted) != std::string::npos; }))
            found.push_back(&tube);
    }
    std::sort(found.begin(), found.end(), [](const library_tube* a, const library_tube* b) {
        return upper(*a->setup.tube) < upper(*b->setup.tube);
    });
    return found;
}

}  // namespace vorlix
