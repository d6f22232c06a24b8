#include "vorlix_sim/random_faults.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <set>

namespace vorlix::sim {

namespace {

using std::chrono::milliseconds;

constexpr std::pair<fault_kind, std::string_view> names[] = {
    {fault_kind::drop, "drop"},
    {fault_kind::delay, "delay"},
    {fault_kind::split, "split"},
    {fault_kind::non_ascii, "non-ascii"},
    {fault_kind::blank_line, "blank-line"},
    {fault_kind::wrong_case_marker, "wrong-case"},
    {fault_kind::hang_up, "hang-up"},
    {fault_kind::repeated_marker, "repeated-marker"},
    {fault_kind::lost_command, "lost-command"},
    {fault_kind::late_marker, "late-marker"},
};

// splitmix64: its output is fixed by its definition, unlike the standard
// library's distributions, so a seed replays the same on every platform.
class draws {
public:
    explicit draws(std::uint64_t state) : state_(state) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1; 0 for n = 0.
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : next() % n; }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state_;
};

draws draws_for(std::uint64_t seed, std::size_t index) {
    draws mixer(seed);
    return draws(mixer.next() ^ (static_cast<std::uint64_t>(index) * 0xD1B54A32D192ED03ull));
}

std::string hex_byte(unsigned char byte) {
    char text[5];
    std::snprintf(text, sizeof text, "0x%02x", byte);
    return text;
}

std::string joined(const std::vector<std::string>& lines) {
    return std::accumulate(lines.begin(), lines.end(), std::string());
}

std::size_t marker_line(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("!end ", 0) == 0) return i;
    return lines.empty() ? 0 : lines.size() - 1;
}

damaged_reply intact(std::string bytes, std::string note) {
    damaged_reply reply;
    reply.pieces.push_back({milliseconds(0), std::move(bytes)});
    reply.note = std::move(note);
    return reply;
}

damaged_reply split(const reply_fault& fault, const std::string& bytes) {
    draws where(fault.detail);
    std::set<std::size_t> cuts;
    if (bytes.size() > 1)
        for (std::size_t i = 0; i < fault.gaps.size(); ++i) cuts.insert(1 + where.below(bytes.size() - 1));
    damaged_reply reply;
    std::size_t start = 0;
    std::size_t gap = 0;
    for (std::size_t cut : cuts) {
        reply.pieces.push_back({start == 0 ? milliseconds(0) : fault.gaps[gap++], bytes.substr(start, cut - start)});
        start = cut;
    }
    reply.pieces.push_back({start == 0 ? milliseconds(0) : fault.gaps[gap], bytes.substr(start)});
    reply.note = "reply split into " + std::to_string(reply.pieces.size()) + " writes";
    return reply;
}

damaged_reply with_non_ascii(const reply_fault& fault, std::vector<std::string> lines) {
    draws where(fault.detail);
    auto byte = static_cast<unsigned char>(0x80 + where.below(0x80));
    auto& line = lines[where.below(lines.size())];
    line.insert(where.below(line.size() - 1), 1, static_cast<char>(byte));  // before its "\r\n"
    return intact(joined(lines), "non-ASCII byte " + hex_byte(byte) + " in the reply");
}

damaged_reply with_blank_line(const reply_fault& fault, std::vector<std::string> lines) {
    draws where(fault.detail);
    auto at = where.below(marker_line(lines) + 1);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "\r\n");
    return intact(joined(lines), "blank line in the reply");
}

damaged_reply with_wrong_case_marker(const reply_fault& fault, std::vector<std::string> lines) {
    draws where(fault.detail);
    auto& marker = lines[marker_line(lines)];
    std::uint64_t flip = where.next();
    bool flipped = false;
    for (int pass = 0; pass < 2 && !flipped; ++pass) {
        for (std::size_t i = 0; i < marker.size(); ++i) {
            char& c = marker[i];
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            // A mask that picks no letter: every letter changes instead.
            if (!letter || (pass == 0 && ((flip >> (i % 64)) & 1) == 0)) continue;
            c = static_cast<char>(c ^ 0x20);
            flipped = true;
        }
    }
    return intact(joined(lines), "end marker in the wrong case");
}

damaged_reply with_repeated_marker(std::vector<std::string> lines) {
    auto marker = lines.begin() + static_cast<std::ptrdiff_t>(marker_line(lines));
    lines.insert(marker + 1, *marker);
    return intact(joined(lines), "end marker sent twice");
}

// The marker follows its reply by itself, so that it comes once the host
// has taken the reply as whole and sent its next command.
damaged_reply with_late_marker(const reply_fault& fault, const std::vector<std::string>& lines) {
    damaged_reply reply =
        intact(joined(lines), "end marker once more " + std::to_string(fault.delay.count()) + " ms after the reply");
    reply.pieces.push_back({fault.delay, lines[marker_line(lines)]});
    return reply;
}

damaged_reply hanging_up(const reply_fault& fault, const std::string& bytes) {
    draws where(fault.detail);
    // Never the whole reply: its end marker must not arrive complete.
    auto kept = static_cast<std::size_t>(where.below(bytes.size()));
    damaged_reply reply;
    if (kept > 0) reply.pieces.push_back({milliseconds(0), bytes.substr(0, kept)});
    reply.hang_up = true;
    reply.note = "hanging up after " + std::to_string(kept) + " bytes of the reply";
    return reply;
}

}  // namespace

std::string_view fault_name(fault_kind kind) {
    for (const auto& [value, name] : names)
        if (value == kind) return name;
    return "?";
}

std::optional<fault_kind> parse_fault_kind(std::string_view name) {
    for (const auto& [value, known] : names)
        if (known == name) return value;
    return std::nullopt;
}

milliseconds reply_fault::added_wait() const { return std::accumulate(gaps.begin(), gaps.end(), delay); }

reply_fault draw_fault(const random_fault_options& options, std::size_t index) {
    draws d = draws_for(options.seed, index);
    reply_fault fault;
    // The same number of draws whatever comes out, so that one reply's
    // fault never shifts another's.
    const double chance = d.unit();
    const auto kind_pick = d.below(options.kinds.size());
    const auto delay = milliseconds(d.below(static_cast<std::uint64_t>(options.max_delay.count()) + 1));
    const auto pieces = 2 + d.below(4);
    std::vector<milliseconds> gaps;
    for (std::uint64_t i = 0; i + 1 < pieces; ++i)
        gaps.emplace_back(d.below(static_cast<std::uint64_t>(options.max_split_gap.count()) + 1));
    fault.detail = d.next();
    // Drawn after the others, so that they came out as before it was known.
    const auto lateness = milliseconds(
        1 + d.below(static_cast<std::uint64_t>(std::max<long long>(options.max_marker_lateness.count(), 1))));

    if (options.kinds.empty() || chance >= options.rate) return fault;
    fault.kind = options.kinds[kind_pick];
    if (fault.kind == fault_kind::delay) fault.delay = delay;
    if (fault.kind == fault_kind::late_marker) fault.delay = lateness;
    if (fault.kind == fault_kind::split) fault.gaps = std::move(gaps);
    return fault;
}

damaged_reply damage(const reply_fault& fault, const std::vector<std::string>& lines) {
    const std::string bytes = joined(lines);
    if (!fault.kind || lines.empty()) return intact(bytes, "");
    switch (*fault.kind) {
        case fault_kind::drop:
            return {{}, false, "reply dropped"};
        case fault_kind::delay: {
            auto reply = intact(bytes, "reply delayed " + std::to_string(fault.delay.count()) + " ms");
            reply.pieces.front().after = fault.delay;
            return reply;
        }
        case fault_kind::split:
            return split(fault, bytes);
        case fault_kind::non_ascii:
            return with_non_ascii(fault, lines);
        case fault_kind::blank_line:
            return with_blank_line(fault, lines);
        case fault_kind::wrong_case_marker:
            return with_wrong_case_marker(fault, lines);
        case fault_kind::hang_up:
            return hanging_up(fault, bytes);
        case fault_kind::repeated_marker:
            return with_repeated_marker(lines);
        case fault_kind::late_marker:
            return with_late_marker(fault, lines);
        case fault_kind::lost_command:
            break;
    }
    return intact(bytes, "");
}

}  // namespace vorlix::sim
