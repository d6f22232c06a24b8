#pragma once

#include <ostream>
#include <streambuf>

namespace vorlix {

// A stream that writes through another one's buffer and keeps the system's
// error of the first write that failed: the stream itself would only know
// that one did, and a later retry no longer has the reason. A reader gone
// is told to the run's stops (interruption.hpp).
class watched_output {
public:
    explicit watched_output(std::ostream& target);

    std::ostream& stream() { return stream_; }

    // Flushes, and tells whether anything written was lost.
    bool flush_and_check();
    int system_error() const { return error_; }  // 0: none known

private:
    class buffer : public std::streambuf {
    public:
        buffer(std::streambuf* target, watched_output& owner) : target_(target), owner_(owner) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;

    private:
        std::streambuf* target_;
        watched_output& owner_;
    };

    void note_failure();

    buffer buffer_;
    std::ostream stream_;
    bool lost_ = false;
    int error_ = 0;
};

}  // namespace vorlix
