#include "check_command.hpp"

#include <system_error>

#include "vorlix/filament_supply.hpp"
#include "vorlix/setup_apply.hpp"
#include "vorlix/text.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix {

namespace {

// What is said of an item besides its faults: the rules' warnings, and
// what a filament asks of the heater supply.
std::vector<std::string> remarks_of(const tube_setup& setup, const std::string& item) {
    std::vector<std::string> lines;
    for (const auto& warning : setup_warnings(setup)) lines.push_back(item + ": warning: " + violation_line(warning));
    if (setup.roles && has_filament(*setup.roles))
        lines.push_back(item + ": filament: " + std::string(filament_supply_note));
    return lines;
}

// The lines that judge one item; empty when it is sound. Remarks go to
// remarks.
std::vector<std::string> faults_of(const std::string& item, const tube_catalogue& tubes,
                                   std::vector<std::string>& remarks) {
    try {
        const auto setup = names_a_file(item) ? load_setup(path_from_utf8(item)) : tubes.find(item).setup;
        remarks = remarks_of(setup, item);
        check_setup_wiring(setup, item);
        return {};
    } catch (const wiring_refused& refused) {
        return refused.lines();
    } catch (const unknown_tube& unknown) {
        return {item + ": " + unknown.what()};
    } catch (const setup_error& error) {
        return {one_line(error.what())};
    }
}

}  // namespace

bool names_a_file(const std::string& item) {
    if (item.find('/') != std::string::npos || item.find('\\') != std::string::npos) return true;
    if (item.size() > 5 && ascii_upper(item.substr(item.size() - 5)) == ".TOML") return true;
    std::error_code error;
    return std::filesystem::exists(path_from_utf8(item), error);
}

int check_command(const std::vector<std::string>& items, const tube_catalogue& tubes, std::ostream& out) {
    bool all_sound = true;
    for (const auto& item : items) {
        std::vector<std::string> remarks;
        const auto faults = faults_of(item, tubes, remarks);
        if (faults.empty()) out << item << ": ok\n";
        for (const auto& line : faults) out << line << '\n';
        for (const auto& line : remarks) out << line << '\n';
        all_sound = all_sound && faults.empty();
    }
    out.flush();
    return all_sound ? 0 : 2;
}

}  // namespace vorlix
