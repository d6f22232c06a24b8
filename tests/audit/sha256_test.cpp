// The published SHA-256 examples, chosen so that the padding falls in one
// block, spills into a second, and many blocks are hashed.

#include <gtest/gtest.h>

#include <string>

#include "vorlix/audit/sha256.hpp"

namespace vorlix::audit {
namespace {

struct digest_case {
    std::string message;
    const char* digest;
};

TEST(Sha256, GivesThePublishedDigests) {
    const digest_case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
         "rstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& example : cases)
        EXPECT_EQ(sha256_hex(example.message), example.digest) << example.message.size() << " bytes";
}

TEST(Sha256, HashesEveryLengthAroundABlockEdgeDifferently) {
    // 55, 56 and 64 bytes are where the length no longer fits the last block.
    std::string seen;
    for (std::size_t length = 50; length <= 70; ++length) {
        const auto digest = sha256_hex(std::string(length, 'x'));
        EXPECT_EQ(digest.size(), 64u);
        EXPECT_NE(digest, seen) << length;
        seen = digest;
    }
    EXPECT_EQ(sha256_hex(std::string(64, 'a')), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

}  // namespace
}  // namespace vorlix::audit
