/*
 * Checks both states of a Result holding a move-only value: a success hands it out through
 * Value(), * and ->, while a failure throws BadResultAccess from each of these and still gives its
 * text through ErrorMessage().
 */
#include "platform/Result.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace velmora {
namespace {

Result<std::unique_ptr<std::string>> Made(bool ok)
{
    if (!ok)
        return Error { "cannot load picture title.png: no such file" };
    return std::make_unique<std::string>("made");
}

TEST(Result, AValueIsThereToTake)
{
    auto made = Made(true);
    ASSERT_TRUE(made.Ok());
    EXPECT_EQ(*made.Value(), "made");
    EXPECT_EQ(**made, "made");
    // The arrow stops at the unique_ptr, so get() leads on to the string.
    EXPECT_EQ(made->get()->size(), 4u);
    const auto& constant = made;
    EXPECT_EQ(*constant.Value(), "made");
    // Moving out empties the pointer inside made, so this follows the other checks.
    std::unique_ptr<std::string> taken = std::move(made.Value());
    EXPECT_EQ(*taken, "made");
}

TEST(Result, EveryWayToTheValueOfAnErrorThrowsWithItsMessage)
{
    auto failed = Made(false);
    ASSERT_FALSE(failed.Ok());
    EXPECT_FALSE(bool(failed));
    const auto& constant = failed;
    // Wrapped as functions, the calls throw inside the loop's try.
    const std::function<void()> ways[] = {
        [&] { static_cast<void>(failed.Value()); },
        [&] { static_cast<void>(constant.Value()); },
        [&] { static_cast<void>(failed->get()); },
        [&] { static_cast<void>(*failed); },
    };
    for (const auto& way : ways) {
        try {
            way();
            ADD_FAILURE() << "no throw";
        } catch (const BadResultAccess& error) {
            EXPECT_NE(std::string(error.what()).find("title.png: no such file"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(failed.ErrorMessage(), "cannot load picture title.png: no such file");
}

} // namespace
} // namespace velmora
