// The input is the byte stream the box sends while connect() identifies it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz_port.hpp"
#include "outcome.hpp"
#include "reply_stream.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace {

using namespace vorlix::fuzz;

struct expected_connect {
    ending how = ending::serial_error;
    std::string message = "device disconnected";
    std::size_t consumed = 0;
    std::string console;
    std::optional<std::string> sn;
    std::optional<std::string> fw_major;
    std::optional<std::string> fw_minor;
    std::optional<bool> bootloader;
};

bool is_true_word(std::string_view word) {
    if (word.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        char c = word[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != "TRUE"[i]) return false;
    }
    return true;
}

// A tag line needs a value after its first space, and a firmware value a dot.
expected_connect predict(std::string_view stream) {
    expected_connect want;
    want.consumed = stream.size();
    for (const auto& line : lines_as_read(stream)) {
        want.consumed = line.end;
        if (auto at = first_non_ascii(line.raw)) {
            want.how = ending::decode_error;
            want.message = decode_error_text(static_cast<unsigned char>(line.raw[*at]), *at);
            return want;
        }
        auto text = without_trailing_space(line.raw);
        want.console.append(text).push_back('\n');
        if (line.continues_cut_line) continue;
        auto words = fields(text, ' ');
        const auto tag = words[0];
        if (tag == "!SN:" || tag == "!FW:" || tag == "!BL:") {
            if (words.size() < 2) {
                want.how = ending::index_error;
                want.message = "list index out of range";
                return want;
            }
            if (tag == "!SN:") {
                want.sn = words[1];
            } else if (tag == "!BL:") {
                want.bootloader = is_true_word(words[1]);
            } else {
                auto version = fields(words[1], '.');
                want.fw_major = version[0];
                if (version.size() < 2) {
                    want.how = ending::index_error;
                    want.message = "list index out of range";
                    return want;
                }
                want.fw_minor = version[1];
            }
        }
        if (text == "!end id!") {
            want.how = ending::returned_true;
            want.message.clear();
            return want;
        }
    }
    return want;
}

std::string mismatch(ending got, ending want) {
    return "got " + std::string(name(got)) + ", expected " + std::string(name(want));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    played_stream stream;
    stream.bytes.assign(reinterpret_cast<const char*>(data), size);
    std::ostringstream console;
    vorlix::vorlix_comm link(fuzz_opener(stream), console);

    const outcome got = observe([&] { return link.connect("fuzz"); });
    // Only a machine stalled for the whole window can end this way.
    if (got.how == ending::response_timeout && got.took >= vorlix::vorlix_comm::identification_window) return 0;

    const expected_connect want = predict(stream.bytes);
    check(got.how == want.how, "connect outcome", mismatch(got.how, want.how));
    check(got.message == want.message, "error text", "got '" + got.message + "', expected '" + want.message + "'");
    check(stream.read_pos == want.consumed, "connect read beyond the line that decided its outcome");
    check(console.str() == want.console, "console transcript");
    if (got.how == ending::returned_true) {
        check(link.connected == true, "connected after success");
        check(link.sn == want.sn, "serial number");
        check(link.fw_major == want.fw_major && link.fw_minor == want.fw_minor, "firmware version");
        check(link.bootloader_state == want.bootloader, "bootloader state");
    }
    return 0;
}
