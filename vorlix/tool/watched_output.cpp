#include "watched_output.hpp"

#include <cerrno>

#include "interruption.hpp"

namespace vorlix {

watched_output::watched_output(std::ostream& target) : buffer_(target.rdbuf(), *this), stream_(&buffer_) {}

bool watched_output::flush_and_check() {
    stream_.flush();
    return lost_ || stream_.fail();
}

void watched_output::note_failure() {
    if (lost_) return;
    lost_ = true;
    error_ = errno;
    // Where no SIGPIPE tells it (Windows, the signal blocked).
    if (error_ == EPIPE) output_reader_gone();
}

watched_output::buffer::int_type watched_output::buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    errno = 0;
    const auto written = target_->sputc(traits_type::to_char_type(c));
    if (traits_type::eq_int_type(written, traits_type::eof())) owner_.note_failure();
    return written;
}

std::streamsize watched_output::buffer::xsputn(const char* s, std::streamsize n) {
    errno = 0;
    const auto written = target_->sputn(s, n);
    if (written < n) owner_.note_failure();
    return written;
}

int watched_output::buffer::sync() {
    errno = 0;
    const int result = target_->pubsync();
    if (result != 0) owner_.note_failure();
    return result;
}

}  // namespace vorlix
