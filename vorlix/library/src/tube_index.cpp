#include "tube_index.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "vorlix/utf8_path.hpp"

namespace vorlix {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view format_line = "vorlix tube index 1";

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

// The folder's .toml entries in name order, as the library reads them.
bool add_stamps(const fs::path& folder, std::vector<file_stamp>& stamps) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".toml") files.push_back(it->path());
    if (ec) return false;
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        file_stamp stamp{utf8_from_path(file), fs::is_regular_file(file, ec), 0, 0};
        if (stamp.regular) {
            stamp.size = fs::file_size(file, ec);
            if (ec) return false;
            stamp.modified = static_cast<std::int64_t>(fs::last_write_time(file, ec).time_since_epoch().count());
            if (ec) return false;
        }
        stamps.push_back(std::move(stamp));
    }
    return true;
}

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

std::optional<std::vector<std::string>> fields_of(std::string_view line) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c != '\\') {
            fields.back() += c;
        } else if (++i == line.size()) {
            return std::nullopt;
        } else if (line[i] == '\\' || line[i] == 't' || line[i] == 'n') {
            fields.back() += line[i] == '\\' ? '\\' : line[i] == 't' ? '\t' : '\n';
        } else {
            return std::nullopt;
        }
    }
    return fields;
}

std::string record(const std::vector<std::string>& fields) {
    std::string line;
    for (const auto& field : fields) line += (line.empty() ? "" : "\t") + escaped(field);
    return line + "\n";
}

template <typename Number>
std::optional<Number> number_of(const std::string& text) {
    std::istringstream in(text);
    Number value{};
    if (!(in >> value) || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<folder_stamp> stamp_of(const tube_folders& folders) {
    folder_stamp stamp{utf8_from_path(folders.shipped), std::nullopt, {}};
    if (!add_stamps(folders.shipped, stamp.files)) return std::nullopt;
    if (!folders.user) return stamp;
    stamp.user = utf8_from_path(*folders.user);
    std::error_code ec;
    if (!fs::exists(*folders.user, ec)) return ec ? std::nullopt : std::optional<folder_stamp>(stamp);
    if (!add_stamps(*folders.user, stamp.files)) return std::nullopt;
    return stamp;
}

const indexed_type* tube_index::find(std::string_view name) const {
    for (const auto& type : types)
        if (std::any_of(type.names.begin(), type.names.end(),
                        [&](const std::string& known) { return same_name(known, name); }))
            return &type;
    return nullptr;
}

tube_index index_of(const tube_library& library, folder_stamp stamp) {
    tube_index index{std::move(stamp), {}};
    for (const auto* tube : library.list()) {
        indexed_type type{tube->file, {*tube->setup.tube}, tube->user_file, tube->replaces_shipped};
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
    }
    return text + "end\n";
}

std::optional<tube_index> parse_index(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 4 || lines.front() != format_line || lines.back() != "end") return std::nullopt;
    tube_index index;
    bool shipped = false;
    bool user = false;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const auto fields = fields_of(lines[i]);
        if (!fields) return std::nullopt;
        const auto& kind = fields->front();
        if (kind == "shipped" && fields->size() == 2 && !shipped) {
            index.stamp.shipped = (*fields)[1];
            shipped = true;
        } else if (kind == "user" && fields->size() == 2 && !user) {
            index.stamp.user = (*fields)[1];
            user = true;
        } else if (kind == "no-user" && fields->size() == 1 && !user) {
            user = true;
        } else if (kind == "file" && fields->size() == 5) {
            const auto size = number_of<std::uintmax_t>((*fields)[2]);
            const auto modified = number_of<std::int64_t>((*fields)[3]);
            if (!size || !modified || ((*fields)[1] != "regular" && (*fields)[1] != "other")) return std::nullopt;
            index.stamp.files.push_back({(*fields)[4], (*fields)[1] == "regular", *size, *modified});
        } else if (kind == "type" && fields->size() >= 4) {
            const auto& origin = (*fields)[1];
            if (origin != "shipped" && origin != "user" && origin != "replacing") return std::nullopt;
            index.types.push_back({path_from_utf8((*fields)[2]),
                                   {fields->begin() + 3, fields->end()},
                                   origin != "shipped",
                                   origin == "replacing"});
        } else {
            return std::nullopt;
        }
    }
    if (!shipped || !user) return std::nullopt;
    return index;
}

std::optional<tube_index> read_index(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return parse_index(text);
}

void write_index(const fs::path& file, const tube_index& index) {
    fs::create_directories(file.parent_path());
    replace_text_file(file, index_text(index));
}

}  // namespace vorlix
