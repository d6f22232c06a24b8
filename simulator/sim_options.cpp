#include "sim_options.hpp"

#include <chrono>

namespace vorlix::sim {

void declare_sim_options(CLI::App& app, sim_options& options) {
    std::vector<std::string> known_fault_names;
    for (auto kind : all_fault_kinds) known_fault_names.emplace_back(fault_name(kind));

    app.add_option("--serial", options.box.serial_number, "Serial number the box reports")->capture_default_str();
    app.add_option("--firmware", options.box.firmware, "Firmware version text the box reports, e.g. 1.7")
        ->capture_default_str();
    app.add_option("--bootloader", options.bootloader, "Boot-loader state the box reports; none: no !BL: line")
        ->check(CLI::IsMember({"true", "false", "none"}))
        ->capture_default_str();
    app.add_flag("--reset-keeps-outputs", options.box.reset_keeps_outputs,
                 "Let \"reset\" leave the outputs enabled or disabled as they were (default: reset disables them)");
    app.add_option("--link", options.box.link_path, "Make a symbolic link PATH to the port (removed at exit)")
        ->type_name("PATH");
    app.add_option("--reply-delay", options.delay_ms, "Wait this many milliseconds before each reply")->type_name("MS");
    app.add_flag("--delay-each-line", options.each_line, "Wait the reply delay before each line instead of each reply");

    auto* silent_flag = app.add_flag("--silent", options.silent, "Never answer");
    auto* silent_after =
        app.add_option("--silent-after", options.box.silent_after, "Stop answering after N commands")->type_name("N");
    silent_flag->excludes(silent_after);
    auto* endless_flag = app.add_flag("--no-end-marker", options.endless, "Never end a reply: keep sending lines");
    auto* endless_after =
        app.add_option("--no-end-marker-after", options.box.endless_after, "Never end a reply after N commands")
            ->type_name("N");
    endless_flag->excludes(endless_after);
    auto* non_ascii_flag =
        app.add_flag("--non-ascii", options.non_ascii, "Start each reply with a line holding byte 0xE9");
    auto* non_ascii_after = app.add_option("--non-ascii-after", options.box.non_ascii_after,
                                           "Start each reply with a line holding byte 0xE9 after N commands")
                                ->type_name("N");
    non_ascii_flag->excludes(non_ascii_after);
    app.add_option("--hang-up-after", options.box.hang_up_after,
                   "Close the port on the command after N commands, like an unplugged box, and exit")
        ->type_name("N");
    auto* fault_rate =
        app.add_option("--fault-rate", options.random_faults.rate,
                       "Random fault mode: the chance (0 to 1) that a command is lost or its reply dropped, delayed, "
                       "split, garbled, cut by a hang-up or followed by its end marker once more; the same seed gives "
                       "the same faults for the same commands")
            ->check(CLI::Range(0.0, 1.0))
            ->type_name("P");
    app.add_option("--seed", options.random_faults.seed, "Seed of the random fault mode")
        ->capture_default_str()
        ->needs(fault_rate);
    app.add_option("--faults", options.fault_names,
                   "The random faults to choose from, comma-separated: drop,delay,split,non-ascii,blank-line,"
                   "wrong-case,hang-up,repeated-marker,lost-command,late-marker (default: all)")
        ->delimiter(',')
        ->check(CLI::IsMember(known_fault_names))
        ->type_name("LIST")
        ->needs(fault_rate);
    app.add_option("--max-delay", options.max_delay_ms, "Longest delay of the random fault mode")
        ->capture_default_str()
        ->type_name("MS")
        ->needs(fault_rate);
    app.add_option("--max-split-gap", options.max_split_gap_ms, "Longest gap between the writes of a split reply")
        ->capture_default_str()
        ->type_name("MS")
        ->needs(fault_rate);
    app.add_option("--line-before", options.box.lines_before_end,
                   "Extra reply line before each end marker (repeatable)");
    app.add_option("--line-after", options.box.lines_after_end, "Extra reply line after each end marker (repeatable)");
}

box_options box_options_of(const CLI::App& app, sim_options options) {
    if (options.bootloader == "none")
        options.box.bootloader.reset();
    else
        options.box.bootloader = options.bootloader == "true";
    options.box.reply_delay = std::chrono::milliseconds(options.delay_ms);
    options.box.delay_each_line = options.each_line;
    if (options.silent) options.box.silent_after = 0;
    if (options.endless) options.box.endless_after = 0;
    if (options.non_ascii) options.box.non_ascii_after = 0;
    if (app.count("--fault-rate") > 0) {
        if (!options.fault_names.empty()) {
            options.random_faults.kinds.clear();
            for (const auto& name : options.fault_names) options.random_faults.kinds.push_back(*parse_fault_kind(name));
        }
        options.random_faults.max_delay = std::chrono::milliseconds(options.max_delay_ms);
        options.random_faults.max_split_gap = std::chrono::milliseconds(options.max_split_gap_ms);
        options.box.random_faults = options.random_faults;
    }
    return options.box;
}

}  // namespace vorlix::sim
