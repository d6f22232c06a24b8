#include "tube_index.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "setup_record.hpp"
#include "vorlix/text.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view format_line = "vorlix tube index 1";

// Fields are separated by tabs and records by line feeds; both, and the
// backslash, are escaped within a field.
std::string escaped(std::string_view field) {
    std::string text;
    for (char c : field) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
    return text;
}

std::optional<std::string> unescaped(std::string_view field) {
    if (field.find('\\') == std::string_view::npos) return std::string(field);
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        if (++i == field.size()) return std::nullopt;
        switch (field[i]) {
            case '\\':
                text += '\\';
                break;
            case 't':
                text += '\t';
                break;
            case 'n':
                text += '\n';
                break;
            default:
                return std::nullopt;
        }
    }
    return text;
}

std::string record(const std::vector<std::string>& fields) {
    std::string line;
    for (const auto& field : fields) {
        if (!line.empty()) line += '\t';
        line += escaped(field);
    }
    return line + "\n";
}

}  // namespace

std::optional<folder_stamp> stamp_of(const tube_folders& folders) {
    folder_stamp stamp{utf8_from_path(folders.shipped), std::nullopt, {}};
    if (!add_folder_stamps(folders.shipped, stamp.files)) return std::nullopt;
    if (!folders.user) return stamp;
    stamp.user = utf8_from_path(*folders.user);
    std::error_code ec;
    if (!fs::exists(*folders.user, ec)) return ec ? std::nullopt : std::optional<folder_stamp>(stamp);
    if (!add_folder_stamps(*folders.user, stamp.files)) return std::nullopt;
    return stamp;
}

tube_index index_of(const tube_library& library, folder_stamp stamp) {
    tube_index index{std::move(stamp), {}};
    for (const auto* tube : library.list()) {
        indexed_type type{tube->file, {*tube->setup.tube}, tube->user_file, tube->replaces_shipped, tube->setup};
        if (tube->setup.aliases)
            type.names.insert(type.names.end(), tube->setup.aliases->begin(), tube->setup.aliases->end());
        index.types.push_back(std::move(type));
    }
    return index;
}

std::string index_text(const tube_index& index) {
    std::string text = std::string(format_line) + "\n";
    text += record({"shipped", index.stamp.shipped});
    text += index.stamp.user ? record({"user", *index.stamp.user}) : record({"no-user"});
    for (const auto& file : index.stamp.files)
        text += record({"file", file.regular ? "regular" : "other", std::to_string(file.size),
                        std::to_string(file.modified), file.path});
    for (const auto& type : index.types) {
        std::vector<std::string> fields{"type",
                                        type.user_file ? (type.replaces_shipped ? "replacing" : "user") : "shipped",
                                        utf8_from_path(type.file)};
        fields.insert(fields.end(), type.names.begin(), type.names.end());
        text += record(fields);
        auto setup = setup_fields(type.setup);
        setup.insert(setup.begin(), "setup");
        text += record(setup);
    }
    return text + "end\n";
}

namespace {

// One field of a line at a time, unescaped only where it holds a backslash.
class field_reader {
public:
    explicit field_reader(std::string_view line) : rest_(line) {}

    std::optional<std::string_view> next() {
        if (done_) return std::nullopt;
        const auto tab = rest_.find('\t');
        auto field = rest_.substr(0, tab);
        if (tab == std::string_view::npos)
            done_ = true;
        else
            rest_ = rest_.substr(tab + 1);
        if (field.find('\\') == std::string_view::npos) return field;
        auto text = unescaped(field);
        if (!text) return std::nullopt;
        kept_ = std::move(*text);
        return std::string_view(kept_);
    }
    bool at_end() const { return done_; }

private:
    std::string_view rest_;
    std::string kept_;
    bool done_ = false;
};

bool same_file(std::string_view line, const file_stamp& stamp) {
    field_reader fields(line);
    const auto kind = fields.next();
    const auto regular = fields.next();
    const auto size = fields.next();
    const auto modified = fields.next();
    if (!kind || *kind != "file" || !regular || !size || !modified) return false;
    if (*regular != (stamp.regular ? "regular" : "other") || *size != std::to_string(stamp.size) ||
        *modified != std::to_string(stamp.modified))
        return false;
    const auto path = fields.next();
    return path && *path == stamp.path && fields.at_end();
}

}  // namespace

index_lookup look_up_in_index(std::string_view text, const folder_stamp& stamp, std::string_view name) {
    index_lookup lookup;
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find('\n', at);
        if (end == std::string_view::npos) return lookup;  // cut short
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const std::string user = stamp.user ? record({"user", *stamp.user}) : record({"no-user"});
    const std::size_t files = stamp.files.size();
    if (lines.size() < 4 + files || lines.front() != format_line || lines.back() != "end" ||
        std::string(lines[1]) + "\n" != record({"shipped", stamp.shipped}) || std::string(lines[2]) + "\n" != user)
        return lookup;
    for (std::size_t i = 0; i < files; ++i)
        if (!same_file(lines[3 + i], stamp.files[i])) return lookup;
    std::optional<indexed_type> found;
    // A type's line, then its setup's.
    if ((lines.size() - 4 - files) % 2 != 0) return lookup;
    for (std::size_t i = 3 + files; i + 1 < lines.size(); i += 2) {
        field_reader fields(lines[i]);
        const auto kind = fields.next();
        const auto origin = fields.next();
        const auto file = fields.next();
        if (!kind || *kind != "type" || !origin || !file) return lookup;
        if (*origin != "shipped" && *origin != "user" && *origin != "replacing") return lookup;
        if (!lines[i + 1].starts_with("setup\t")) return lookup;
        if (found) continue;
        std::vector<std::string> names;
        bool named = false;
        while (const auto known = fields.next()) {
            names.emplace_back(*known);
            named = named || same_ignoring_ascii_case(*known, name);
        }
        if (names.empty()) return lookup;
        if (!named) continue;
        field_reader setup_line(lines[i + 1].substr(std::string_view("setup\t").size()));
        std::vector<std::string> setup_text;
        while (const auto field = setup_line.next()) setup_text.emplace_back(*field);
        auto setup = setup_of_fields(setup_text);
        if (!setup) return lookup;
        found = indexed_type{path_from_utf8(std::string(*file)), std::move(names), *origin != "shipped",
                             *origin == "replacing", std::move(*setup)};
    }
    lookup.fresh = true;
    lookup.type = std::move(found);
    return lookup;
}

index_lookup look_up_in_index_file(const fs::path& file, const folder_stamp& stamp, std::string_view name) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const auto size = in.tellg();
    if (size < 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) return {};
    return look_up_in_index(text, stamp, name);
}

void write_index(const fs::path& file, const tube_index& index) {
    fs::create_directories(file.parent_path());
    replace_text_file(file, index_text(index));
}

}  // namespace vorlix
